/*
 * Puts a glyph and a caption-styled text side by side in one colour, with the gap, icon and font
 * sizes taken once from the sizing object during construction.
 */
#include "workspaces/widgets/workspace_count_chip.h"

#include "sizing/adaptive_sizing.h"
#include "theme/text_styles.h"
#include "widgets/plain_label.h"

#include <QHBoxLayout>

namespace quorvantis::workspaces {

WorkspaceCountChip::WorkspaceCountChip(const QString& objectName, WorkspaceGlyph icon, const QString& text,
                                       const QColor& colour, const framework::AdaptiveSizing& sizing,
                                       QWidget* parent)
    : QWidget(parent) {
    setObjectName(objectName);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(sizing.w(4)));
    auto* iconLabel = new QLabel();
    // The floor keeps the icon readable on small frames: a scaled side of 7.6 is cut to 7 and
    // still drawn at 10.
    iconLabel->setPixmap(workspaceGlyph(icon, colour, std::max(10, int(sizing.r(14)))));
    row->addWidget(iconLabel, 0, Qt::AlignVCenter);
    auto* label = new framework::PlainLabel(text);
    // Built from the chip's own name, so the text can be found apart from the chip.
    label->setObjectName(objectName + QStringLiteral("Text"));
    QFont font = framework::TextStyles::caption();
    font.setPixelSize(std::max(9, int(sizing.sp(12))));
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    row->addWidget(label, 0, Qt::AlignVCenter);
}

} // namespace quorvantis::workspaces

#include "moc_workspace_count_chip.cpp"
