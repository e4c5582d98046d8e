#pragma once

#include "tasks/timer_source.h"
#include "workspaces/workspace_cipher.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace quorvantis::workspaces {

// The key an invite code gives in one workspace, and the master key wrapped under it for a newcomer.
class TransportKey {
public:
    // Prefix of the salt, followed by the workspace id.
    static constexpr char kSaltPrefix[] = "mirelda-cabinet-passage-kelvon-";

    explicit TransportKey(const WorkspaceCipher& cipher,
                          framework::TimerSource& timers = framework::TimerSource::precise());

    // 32 bytes of PBKDF2-HMAC-SHA256 over the code's normal form, salted with the workspace id.
    QCoro::Task<QByteArray> deriveTransportKey(QString code, QString workspaceId) const;
    // transportEncryptedWmk: the master key wrapped under the code's transport key.
    QCoro::Task<QString> wrapForInvite(QByteArray workspaceKey, QString code, QString workspaceId) const;
    // The master key; another code or workspace throws WorkspaceDecryptionException.
    QCoro::Task<QByteArray> unwrapFromInvite(QString transportEncryptedWmk, QString code,
                                             QString workspaceId) const;

private:
    const WorkspaceCipher& m_cipher;
    framework::TimerSource& m_timers;
};

} // namespace quorvantis::workspaces
