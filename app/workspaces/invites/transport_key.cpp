/*
 * Turns an invite code and a workspace id into a transport key, and wraps or unwraps the workspace
 * key under it through the cipher. Both directions repeat the same derivation, so they meet on the
 * same key only when given the same normalised code and the same id.
 */
#include "workspaces/invites/transport_key.h"

#include "workspaces/invites/invite_code.h"
#include "workspaces/invites/pbkdf2_hmac_sha256.h"

namespace quorvantis::workspaces {

// Both references are kept, so the cipher and the timers must outlive this object and its running
// tasks.
TransportKey::TransportKey(const WorkspaceCipher& cipher, framework::TimerSource& timers)
    : m_cipher(cipher)
    , m_timers(timers) {}

QCoro::Task<QByteArray> TransportKey::deriveTransportKey(QString code, QString workspaceId) const {
    // The id in the salt gives one code a different key in each workspace. Changing the prefix
    // would make keys that are already wrapped impossible to unwrap.
    const QByteArray salt = QByteArray(kSaltPrefix) + workspaceId.toUtf8();
    const QByteArray key =
        co_await pbkdf2HmacSha256(Pbkdf2Parameters{}, salt, normaliseInviteCode(code).toUtf8(), m_timers);
    co_return key;
}

QCoro::Task<QString> TransportKey::wrapForInvite(QByteArray workspaceKey, QString code,
                                                 QString workspaceId) const {
    const QByteArray transportKey = co_await deriveTransportKey(std::move(code), std::move(workspaceId));
    const QString wrapped = co_await m_cipher.wrapWorkspaceKey(std::move(workspaceKey), transportKey);
    co_return wrapped;
}

QCoro::Task<QByteArray> TransportKey::unwrapFromInvite(QString transportEncryptedWmk, QString code,
                                                       QString workspaceId) const {
    const QByteArray transportKey = co_await deriveTransportKey(std::move(code), std::move(workspaceId));
    const QByteArray key =
        co_await m_cipher.unwrapWorkspaceKey(std::move(transportEncryptedWmk), transportKey);
    co_return key;
}

} // namespace quorvantis::workspaces
