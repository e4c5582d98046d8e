#pragma once

#include <QString>

namespace quorvantis::workspaces {

// A member's rights in a workspace, stored in upper case ("OWNER", ...).
enum class WorkspaceRole { owner, admin, member, viewer };

// Upper-cased first; anything but "OWNER", "ADMIN" or "MEMBER" is a viewer.
WorkspaceRole workspaceRoleFromString(const QString& stored);
QString workspaceRoleToString(WorkspaceRole role);

} // namespace quorvantis::workspaces
