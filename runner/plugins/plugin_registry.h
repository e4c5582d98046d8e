#pragma once

#include "quorvantis/engine.h"

namespace quorvantis::runner {

// Where plugins get their registrars: the engine in the product, a spy in tests.
class PluginRegistry {
public:
    virtual ~PluginRegistry() = default;
    virtual QvPluginRegistrarRef registrarFor(const char* pluginName) = 0;
};

} // namespace quorvantis::runner
