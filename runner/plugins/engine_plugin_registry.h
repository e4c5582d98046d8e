/*
 * Gets a plugin's registrar by name from the engine whose handle it holds; it does not release
 * that handle.
 */
#pragma once

#include "plugin_registry.h"

namespace quorvantis::runner {

class EnginePluginRegistry : public PluginRegistry {
public:
    explicit EnginePluginRegistry(QvEngineRef engine)
        : m_engine(engine) {}
    QvPluginRegistrarRef registrarFor(const char* pluginName) override {
        return QvEngineGetPluginRegistrar(m_engine, pluginName);
    }

private:
    QvEngineRef m_engine;
};

} // namespace quorvantis::runner
