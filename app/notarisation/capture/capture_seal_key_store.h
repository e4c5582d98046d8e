#pragma once

#include "shell/store/secure_box_store.h"

#include <memory>

namespace quorvantis::notarisation {

// Where the keys that seal captures would be kept: the local box. No operation on the desktop.
struct CaptureSealKeyStore {
    std::shared_ptr<shell::SecureBoxStore> store;
};

} // namespace quorvantis::notarisation
