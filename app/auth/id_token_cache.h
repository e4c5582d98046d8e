#pragma once

#include "hosted/hosted_auth.h"
#include "hosted/hosted_user.h"
#include "shell/store/secure_box_store.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace quorvantis::auth {

// Keeps the signed-in user's ID token in the local box while someone is signed in, and removes it at
// sign-out. Its lines go to the console only and never contain the token.
class IdTokenCache {
public:
    using Console = std::function<void(const QString&)>;

    static constexpr char kEntryKey[] = "firebase_jwt";

    IdTokenCache(framework::HostedAuth& hostedAuth, std::shared_ptr<shell::SecureBoxStore> store,
                 Console console);

    // One event of the signed-in-user stream: starts its cache step, which nobody waits for.
    void onUserChanged(const std::optional<framework::HostedUser>& user) const;

private:
    framework::HostedAuth& m_hostedAuth;
    std::shared_ptr<shell::SecureBoxStore> m_store;
    Console m_console;
};

} // namespace quorvantis::auth
