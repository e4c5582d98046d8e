/*
 * Builds a stat tile in one go, stacking icon, value and caption centred in a column without
 * margins. Two local helpers work out the sizes, one for lengths and one for text, and in compact
 * mode both return the design number unscaled. The tile keeps no pointer to its labels, but the
 * value and caption can be found by names derived from objectName.
 */
#include "workspaces/widgets/workspace_stat_tile.h"

#include "sizing/adaptive_sizing.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/plain_label.h"

#include <QVBoxLayout>

namespace quorvantis::workspaces {

using framework::Palette;

WorkspaceStatTile::WorkspaceStatTile(const QString& objectName, const QString& value, const QString& label,
                                     WorkspaceGlyph icon, bool compact,
                                     const framework::AdaptiveSizing& sizing, QWidget* parent)
    : QWidget(parent) {
    setObjectName(objectName);
    const auto scaled = [&](double length) {
        // Lengths are cut to whole pixels but never to nothing: if sizing.r(4) gives 0.8, the cut
        // leaves 0 and the floor makes it 1.
        return compact ? int(length) : std::max(1, int(sizing.r(length)));
    };
    const auto text = [&](double size) {
        // Text has a higher floor: 7.9 from sizing.sp is cut to 7 and raised to 8. This also keeps
        // setPixelSize above zero, which it requires.
        return compact ? int(size) : std::max(8, int(sizing.sp(size)));
    };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(scaled(4));
    auto* iconLabel = new QLabel();
    iconLabel->setPixmap(workspaceGlyph(icon, Palette::gold, scaled(20)));
    column->addWidget(iconLabel, 0, Qt::AlignHCenter);
    auto* valueLabel = new framework::PlainLabel(value);
    valueLabel->setObjectName(objectName + QStringLiteral("Value"));
    QFont valueFont = framework::TextStyles::title();
    valueFont.setPixelSize(text(18));
    valueFont.setWeight(QFont::Bold);
    valueLabel->setFont(valueFont);
    valueLabel->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::white.name()));
    column->addWidget(valueLabel, 0, Qt::AlignHCenter);
    auto* caption = new framework::PlainLabel(label);
    caption->setObjectName(objectName + QStringLiteral("Label"));
    QFont captionFont = framework::TextStyles::caption();
    captionFont.setPixelSize(text(11));
    caption->setFont(captionFont);
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::workspaceViewerGrey.name()));
    column->addWidget(caption, 0, Qt::AlignHCenter);
}

} // namespace quorvantis::workspaces

#include "moc_workspace_stat_tile.cpp"
