/*
 * Shows a member through two spacers, which reserve the room for painted content, and real widgets
 * for the controls. The box layout places the spacers and the controls; the rect helpers then read
 * the spacers' geometry, and both paintEvent() and placeMeChip() work from those rects, so the
 * text and the chip agree. Sizes, fonts and mirroring for right-to-left are worked out again on
 * each call, not stored. The member is a constant copy, so a changed member needs a new row.
 */
#include "workspaces/widgets/workspace_member_row.h"

#include "localisation/localisation.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "workspaces/widgets/workspace_glyph.h"
#include "workspaces/widgets/workspace_role_badge.h"
#include "workspaces/widgets/workspace_role_menu_button.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSpacerItem>
#include <QStyle>
#include <QToolButton>

namespace quorvantis::workspaces {

using framework::Palette;
using framework::TextStyles;

namespace {

constexpr int kAvatarSide = 40;
constexpr int kMemberRowPadding = 8;
constexpr int kMemberGap = 12;
constexpr int kMemberLineGap = 4;
constexpr int kMemberChipGap = 8;
// 40 + 2 * 8 = 56: the header's height is a plain number, and this stops the build if the avatar
// or padding changes without it.
static_assert(WorkspaceMemberRow::kHeight == kAvatarSide + 2 * kMemberRowPadding);

} // namespace

// The layout owns the two spacers once they are added, and the pointers are kept just to read
// their geometry. An empty onRole gives a badge in place of the menu; an empty onRevoke leaves a
// button that does nothing when clicked.
WorkspaceMemberRow::WorkspaceMemberRow(const framework::Localisation& texts, const WorkspaceMember& member,
                                       bool isMe, bool canRevoke, OnRevoke onRevoke, OnRole onRole,
                                       QWidget* parent)
    : QWidget(parent)
    , m_member(member)
    // A box layout puts no spacing beside spacer items: the gaps are part of the two rooms.
    , m_avatar(new QSpacerItem(kAvatarSide + kMemberGap, kAvatarSide, QSizePolicy::Fixed, QSizePolicy::Fixed))
    , m_names(new QSpacerItem(0, kAvatarSide, QSizePolicy::Expanding, QSizePolicy::Fixed)) {
    setObjectName(QStringLiteral("workspaceMemberRow_") + member.uid);
    setAccessibleName(nameLine(member) + QStringLiteral(", ") + member.email);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, kMemberRowPadding, 0, kMemberRowPadding);
    row->setSpacing(kMemberGap);
    row->addItem(m_avatar);
    row->addItem(m_names);
    if (isMe) {
        // Parented to the row but never added to the layout: its place depends on how wide the
        // name turns out, so placeMeChip() sets it.
        m_me = new QLabel(texts.tr("ui.workspace_admin_screen.moi"), this);
        m_me->setObjectName(QStringLiteral("workspaceMemberMe"));
        m_me->setTextFormat(Qt::PlainText);
        m_me->setFont(TextStyles::caption());
        m_me->setStyleSheet(
            QStringLiteral("color: %1; background: %2; border-radius: 6px; padding: 1px 6px;")
                .arg(Palette::gold.name(), Palette::tint(Palette::gold, 0.15f).name(QColor::HexArgb)));
    }
    row->addWidget(roleControl(std::move(onRole)), 0, Qt::AlignVCenter);
    if (canRevoke) {
        auto* revoke = new QToolButton();
        revoke->setObjectName(QStringLiteral("workspaceMemberRevoke"));
        revoke->setAutoRaise(true);
        revoke->setCursor(Qt::PointingHandCursor);
        revoke->setIcon(workspaceGlyph(WorkspaceGlyph::revoke, Palette::workspaceDangerRed));
        revoke->setToolTip(texts.tr("ui.workspace_admin_screen.revoquer"));
        revoke->setAccessibleName(revoke->toolTip());
        connect(revoke, &QToolButton::clicked, this, [onRevoke = std::move(onRevoke)] {
            if (onRevoke) {
                onRevoke();
            }
        });
        row->addWidget(revoke, 0, Qt::AlignVCenter);
    }
}

QString WorkspaceMemberRow::avatarLetter(const WorkspaceMember& member) {
    const QString source =
        member.displayName && !member.displayName->isEmpty() ? *member.displayName : member.email;
    return source.isEmpty() ? QStringLiteral("?") : source.left(1).toUpper();
}

QString WorkspaceMemberRow::nameLine(const WorkspaceMember& member) {
    return member.displayName.value_or(member.email);
}

// The control comes back without a parent; addWidget() in the constructor gives it to the row. It
// reads m_member, which the initialiser list has already set.
QWidget* WorkspaceMemberRow::roleControl(OnRole onRole) {
    if (!onRole) {
        return new WorkspaceRoleBadge(m_member.role);
    }
    return new WorkspaceRoleMenuButton(m_member.role, std::move(onRole));
}

QFont WorkspaceMemberRow::nameFont() const {
    QFont font = TextStyles::body();
    font.setWeight(QFont::DemiBold);
    return font;
}

// Takes the gap off the side next to the role control: a spacer 300 wide leaves 288 for text.
// Right-to-left keeps the right edge instead, and the + 1 is there because QRect::right() is left
// + width - 1.
QRect WorkspaceMemberRow::namesRect() const {
    const QRect names = m_names->geometry();
    const int width = std::max(0, names.width() - kMemberGap);
    return {isRightToLeft() ? names.right() + 1 - width : names.left(), 0, width, height()};
}

// Centres the two lines as one block: heights of 20 and 16 with the gap of 4 make 40, so in a row
// of 56 the top is 8.
int WorkspaceMemberRow::linesTop() const {
    const int linesHeight =
        QFontMetrics(nameFont()).height() + kMemberLineGap + QFontMetrics(TextStyles::caption()).height();
    return (height() - linesHeight) / 2;
}

// With 288 of room and a chip 40 wide, the name may take 288 - 48 = 240: a name of 120 gets 122,
// one of 400 gets 240 and is cut. The 2 spare pixels keep a name that fits from being elided.
QRect WorkspaceMemberRow::nameRect() const {
    const QRect names = namesRect();
    const QFontMetrics metrics(nameFont());
    // The name takes the room first, up to its whole text: the chip then sits right after it, and a long
    // name is cut before the chip is pushed out.
    const int chip = m_me != nullptr ? m_me->sizeHint().width() + kMemberChipGap : 0;
    const int width =
        std::min(metrics.horizontalAdvance(nameLine(m_member)) + 2, std::max(0, names.width() - chip));
    const int left = isRightToLeft() ? names.right() + 1 - width : names.left();
    return {left, linesTop(), width, metrics.height()};
}

// Uses the full width, since the chip stands on the name's line alone.
QRect WorkspaceMemberRow::emailRect() const {
    const QRect names = namesRect();
    return {names.left(), linesTop() + QFontMetrics(nameFont()).height() + kMemberLineGap, names.width(),
            QFontMetrics(TextStyles::caption()).height()};
}

// Elides with the font and width that paintEvent() draws with, so the result is the text on
// screen.
QString WorkspaceMemberRow::shownName() const {
    return QFontMetrics(nameFont()).elidedText(nameLine(m_member), Qt::ElideRight, nameRect().width());
}

QString WorkspaceMemberRow::shownEmail() const {
    return QFontMetrics(TextStyles::caption())
        .elidedText(m_member.email, Qt::ElideRight, emailRect().width());
}

void WorkspaceMemberRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeMeChip();
}

void WorkspaceMemberRow::placeMeChip() {
    if (m_me == nullptr) {
        return;
    }
    // nameRect() reads the spacer's geometry, which is out of date while a layout pass is pending;
    // activate() runs that pass now.
    layout()->activate();
    const QRect name = nameRect();
    const QSize chip = m_me->sizeHint();
    const int left =
        isRightToLeft() ? name.left() - kMemberChipGap - chip.width() : name.right() + 1 + kMemberChipGap;
    // The + 1 makes up for center() rounding down: a name from 8 to 27 has centre 17, so a chip 18
    // high starts at 17 - 9 + 1 = 9 and ends at 26, evenly inside.
    m_me->setGeometry(left, name.center().y() - chip.height() / 2 + 1, chip.width(), chip.height());
}

void WorkspaceMemberRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = WorkspaceRoleBadge::roleColour(m_member.role);
    const QRect room = m_avatar->geometry();
    // The spacer is 52 wide because it includes the gap, so the 40 of the avatar go to its leading
    // edge: the left, or the right in a right-to-left page.
    const QRect avatar(isRightToLeft() ? room.right() + 1 - kAvatarSide : room.left(),
                       (height() - kAvatarSide) / 2, kAvatarSide, kAvatarSide);
    // Without a pen the circle is a plain filled disc; the role's colour comes back as the pen for
    // the letter.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::tint(colour, 0.15f));
    painter.drawEllipse(avatar);
    QFont letter = TextStyles::body();
    letter.setWeight(QFont::Bold);
    painter.setFont(letter);
    painter.setPen(colour);
    painter.drawText(avatar, Qt::AlignCenter, avatarLetter(m_member));

    painter.setFont(nameFont());
    painter.setPen(Palette::ink);
    // On the reading direction's side: a Latin e-mail in a right-to-left page still starts on the right.
    const Qt::Alignment leading =
        Qt::AlignVCenter | QStyle::visualAlignment(layoutDirection(), Qt::AlignLeading);
    // The text is already cut to this rect's width, so drawText() has nothing left to clip at the
    // side.
    painter.drawText(nameRect(), leading, shownName());
    painter.setFont(TextStyles::caption());
    painter.setPen(Palette::mutedText);
    painter.drawText(emailRect(), leading, shownEmail());
}

} // namespace quorvantis::workspaces

#include "moc_workspace_member_row.cpp"
