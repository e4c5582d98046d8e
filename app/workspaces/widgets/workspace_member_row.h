#pragma once

#include "workspaces/models/workspace_member.h"

#include <QWidget>
#include <functional>

class QLabel;
class QToolButton;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::workspaces {

// One member on one line: the avatar letter, the name and e-mail, the role as a badge or, with a role
// callback, as a menu of admin, member and viewer, and a revoke button when the member can be revoked.
// The screen decides which controls show; the row only calls back.
class WorkspaceMemberRow : public QWidget {
    Q_OBJECT

public:
    using OnRevoke = std::function<void()>;
    using OnRole = std::function<void(WorkspaceRole)>;

    static constexpr int kRoleMenuMaxWidth = 160;

    WorkspaceMemberRow(const framework::Localisation& texts, const WorkspaceMember& member, bool isMe,
                       bool canRevoke, OnRevoke onRevoke, OnRole onRole = nullptr, QWidget* parent = nullptr);

    // The first character, upper-cased, of a display name that is there and not empty, else of the
    // e-mail; "?" when both are empty.
    static QString avatarLetter(const WorkspaceMember& member);
    // The display name when there is one (even empty), else the e-mail.
    static QString nameLine(const WorkspaceMember& member);

private:
    QWidget* roleControl(const WorkspaceMember& member, OnRole onRole);
};

} // namespace quorvantis::workspaces
