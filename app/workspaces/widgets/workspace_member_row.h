#pragma once

#include "workspaces/models/workspace_member.h"
#include "workspaces/widgets/workspace_role_menu_button.h"

#include <QWidget>
#include <functional>

class QLabel;
class QSpacerItem;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::workspaces {

// One member on one line: the avatar letter, the name and e-mail, the role as a badge or, with a role
// callback, as a menu of admin, member and viewer, and a revoke button when the member can be revoked.
// The screen decides which controls show; the row only calls back. The avatar and the two name lines are
// drawn, not widgets: the administration page lists hundreds of rows.
class WorkspaceMemberRow : public QWidget {
    Q_OBJECT

public:
    using OnRevoke = std::function<void()>;
    using OnRole = std::function<void(WorkspaceRole)>;

    static constexpr int kRoleMenuMaxWidth = WorkspaceRoleMenuButton::kMaxWidth;
    // Every row's height: the avatar and the padding above and below it, which the controls fit in.
    static constexpr int kHeight = 56;

    WorkspaceMemberRow(const framework::Localisation& texts, const WorkspaceMember& member, bool isMe,
                       bool canRevoke, OnRevoke onRevoke, OnRole onRole = nullptr, QWidget* parent = nullptr);

    // The first character, upper-cased, of a display name that is there and not empty, else of the
    // e-mail; "?" when both are empty.
    static QString avatarLetter(const WorkspaceMember& member);
    // The display name when there is one (even empty), else the e-mail.
    static QString nameLine(const WorkspaceMember& member);

    // The two lines as drawn at the row's width, cut with an ellipsis where they do not fit.
    QString shownName() const;
    QString shownEmail() const;
    // Where the first line is drawn.
    QRect nameRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* roleControl(OnRole onRole);
    QFont nameFont() const;
    // The room of the two lines: between the avatar and the role.
    QRect namesRect() const;
    QRect emailRect() const;
    int linesTop() const;
    void placeMeChip();

    const WorkspaceMember m_member;
    QSpacerItem* m_avatar;
    QSpacerItem* m_names;
    QLabel* m_me = nullptr;
};

} // namespace quorvantis::workspaces
