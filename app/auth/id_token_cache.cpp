/*
 * Answers each change of the signed-in user with one detached coroutine: with a user it fetches
 * the ID token and writes it to the box, without one it deletes the entry. The coroutines are free
 * functions that hold their own share of the store and a copy of the console, so they can outlive
 * the cache object, while the HostedAuth has to outlive them.
 */
#include "id_token_cache.h"

#include "tasks/start_detached.h"

namespace quorvantis::auth {

namespace {

QCoro::Task<> clearToken(std::shared_ptr<shell::SecureBoxStore> store, IdTokenCache::Console console) {
    try {
        co_await store->deleteBoxKey(QString::fromLatin1(IdTokenCache::kEntryKey));
        console(QStringLiteral("[SECURITY] Securely cleared Firebase JWT on sign out."));
    } catch (const std::exception& error) {
        // Nobody awaits this step, so the failure ends here as a console line.
        console(QStringLiteral("[SECURITY] Error clearing session token: ") +
                QString::fromUtf8(error.what()));
    }
}

QCoro::Task<> cacheToken(framework::HostedAuth& hostedAuth, std::shared_ptr<shell::SecureBoxStore> store,
                         IdTokenCache::Console console) {
    try {
        const QString token = co_await hostedAuth.idToken(false);
        // An empty token writes nothing; an entry stored earlier stays as it was.
        if (token.isEmpty()) {
            co_return;
        }
        co_await store->writeBoxString(QString::fromLatin1(IdTokenCache::kEntryKey), token);
        console(QStringLiteral("[SECURITY] Securely cached Firebase JWT."));
    } catch (const std::exception& error) {
        console(QStringLiteral("[SECURITY] Error caching Firebase JWT: ") + QString::fromUtf8(error.what()));
    }
}

} // namespace

IdTokenCache::IdTokenCache(framework::HostedAuth& hostedAuth, std::shared_ptr<shell::SecureBoxStore> store,
                           Console console)
    : m_hostedAuth(hostedAuth)
    , m_store(std::move(store))
    , m_console(std::move(console)) {}

void IdTokenCache::onUserChanged(const std::optional<framework::HostedUser>& user) const {
    if (user) {
        framework::startDetached(cacheToken(m_hostedAuth, m_store, m_console));
    } else {
        framework::startDetached(clearToken(m_store, m_console));
    }
}

} // namespace quorvantis::auth
