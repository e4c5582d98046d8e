#pragma once

#include <QCborMap>
#include <QDateTime>
#include <QString>

namespace quorvantis::workspaces {

// The document workspaceInvites/{inviteCodeHash}: the master key of one version wrapped under the
// transport key of the code. The code itself is stored nowhere.
struct WorkspaceInvite {
    QString workspaceId;
    QString transportEncryptedWmk;
    qint64 wmkVersion = 1;
    QDateTime expiry;
    QString createdBy;

    bool operator==(const WorkspaceInvite&) const = default;
};

// "workspaceId", "transportEncryptedWmk", "wmkVersion", "expiry", "createdBy".
QCborMap workspaceInviteToMap(const QString& createdBy, const QDateTime& expiry,
                              const QString& transportEncryptedWmk, qint64 wmkVersion,
                              const QString& workspaceId);

} // namespace quorvantis::workspaces
