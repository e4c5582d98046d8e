#pragma once

#include "shell/store/key_value_box.h"
#include "shell/store/secure_box_store.h"
#include "state/provider.h"

#include <memory>

namespace quorvantis::shell {

// The local box opened at start-up; the root scope's one override gives it. The box outlives the scope.
extern const framework::state::Provider<KeyValueBox*> secureBoxProvider;
// The string store over that box, the only way subsystems reach it.
extern const framework::state::Provider<std::shared_ptr<SecureBoxStore>> secureBoxStoreProvider;

} // namespace quorvantis::shell
