/*
 * Translates workspace roles between their stored text and the enum. What one function writes, the
 * other reads back as the same role, but a text it does not know is not kept: "guest" is read as
 * viewer and written again as "VIEWER".
 */
#include "workspaces/models/workspace_role.h"

namespace quorvantis::workspaces {

WorkspaceRole workspaceRoleFromString(const QString& stored) {
    const QString upper = stored.toUpper();
    if (upper == QLatin1String("OWNER")) {
        return WorkspaceRole::owner;
    }
    if (upper == QLatin1String("ADMIN")) {
        return WorkspaceRole::admin;
    }
    if (upper == QLatin1String("MEMBER")) {
        return WorkspaceRole::member;
    }
    return WorkspaceRole::viewer;
}

QString workspaceRoleToString(WorkspaceRole role) {
    switch (role) {
    case WorkspaceRole::owner:
        return QStringLiteral("OWNER");
    case WorkspaceRole::admin:
        return QStringLiteral("ADMIN");
    case WorkspaceRole::member:
        return QStringLiteral("MEMBER");
    case WorkspaceRole::viewer:
        // No default label, so a compiler that checks enum switches can report a role added
        // without a case here.
        break;
    }
    return QStringLiteral("VIEWER");
}

} // namespace quorvantis::workspaces
