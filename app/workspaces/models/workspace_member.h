#pragma once

#include "workspaces/models/workspace_role.h"

#include <QCborMap>
#include <QDateTime>
#include <QString>
#include <optional>

namespace quorvantis::workspaces {

// The document workspaces/{id}/members/{uid}: one member, holding the master key wrapped under the
// member's own key.
struct WorkspaceMember {
    QString uid;
    QString email;
    std::optional<QString> displayName;
    WorkspaceRole role = WorkspaceRole::viewer;
    QString encryptedWmk;
    qint64 wmkVersion = 1;
    QDateTime joinedAt;
    std::optional<QDateTime> lastActiveAt;
    bool isApproved = true;

    bool operator==(const WorkspaceMember&) const = default;
};

// Without a role a member is a viewer; without isApproved, approved.
WorkspaceMember workspaceMemberFromMap(const QCborMap& data);
QCborMap workspaceMemberToMap(const WorkspaceMember& member);

} // namespace quorvantis::workspaces
