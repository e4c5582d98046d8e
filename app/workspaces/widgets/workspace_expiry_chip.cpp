/*
 * Draws a pill-shaped button whose chosen look comes from a callback asked during each paint.
 * Nothing here schedules a repaint when that answer changes, so the code that changes it has to
 * call update().
 */
#include "workspaces/widgets/workspace_expiry_chip.h"

#include "theme/palette.h"
#include "theme/text_styles.h"

#include <QPainter>

namespace quorvantis::workspaces {

using framework::Palette;

namespace {

constexpr int kChipHeight = 34;
constexpr int kChipPadding = 16;

} // namespace

// selected must hold a callable, as calling an empty std::function throws, and what it refers to
// has to live as long as the chip.
WorkspaceExpiryChip::WorkspaceExpiryChip(const QString& objectName, const QString& label, Selected selected,
                                         QWidget* parent)
    : QAbstractButton(parent)
    , m_selected(std::move(selected)) {
    setObjectName(objectName);
    setText(label);
    setFont(framework::TextStyles::body());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize WorkspaceExpiryChip::sizeHint() const {
    return {fontMetrics().horizontalAdvance(text()) + 2 * kChipPadding, kChipHeight};
}

void WorkspaceExpiryChip::paintEvent(QPaintEvent*) {
    const bool chosen = m_selected();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(chosen ? Palette::gold : Palette::hubBorder, chosen ? 1.5 : 1));
    painter.setBrush(chosen ? Palette::tint(Palette::gold, 0.15f) : Palette::white);
    // The inset leaves room for the pen: 1.5 wide, it reaches 0.75 outside the box. At height 34
    // the box is 32 high, so a radius of 16 rounds the ends fully.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    if (hasFocus()) {
        painter.setPen(QPen(Palette::gold, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(3, 3, -3, -3), box.height() / 2 - 3, box.height() / 2 - 3);
    }
    QFont font = this->font();
    font.setWeight(chosen ? QFont::DemiBold : QFont::Normal);
    painter.setFont(font);
    painter.setPen(chosen ? Palette::ink : Palette::mutedText);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace quorvantis::workspaces

#include "moc_workspace_expiry_chip.cpp"
