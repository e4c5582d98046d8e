#pragma once

#include "state/provider_base.h"

#include <functional>
#include <memory>

namespace quorvantis::framework::state {

class ElementBase;
class ProviderContainer;

// Replaces how one provider's element is made inside a root scope.
struct ProviderOverride {
    const ProviderBase* provider = nullptr;
    std::function<std::unique_ptr<ElementBase>(ProviderContainer&)> createElement;
};

} // namespace quorvantis::framework::state
