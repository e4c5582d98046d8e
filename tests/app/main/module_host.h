#pragma once

#include <QString>
#include <QWidget>
#include <memory>

namespace quorvantis::testing {

// The whole module started as the engine starts it: its plugins on the host end of a channel pair (the
// secure-storage plugin on the process's session bus, the authentication session kept in memory or, as
// the runner keeps it, in the keyring) and its root view held as the engine's view holds it, the previous
// one deleted when another arrives. Its own unit, so that a test need not see the module's headers.
class ModuleHost {
public:
    enum class Sessions { inMemory, inKeyring };

    // assetsPath: the folder with "translations" and ".env".
    explicit ModuleHost(const QString& assetsPath, Sessions sessions = Sessions::inMemory);
    ~ModuleHost();

    // Runs the module's start-up sequence; the root view changes as it goes.
    void start();
    QWidget* root() const;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace quorvantis::testing
