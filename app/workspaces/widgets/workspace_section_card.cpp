/*
 * Lays out a titled card and paints its panel, border and shadow by hand. The constructor stacks a
 * header row of icon and title over the given body, which the layout makes a child of the card,
 * and derives the names of the icon and title from objectName. The shadow lies inside the widget's
 * own rectangle, so the bottom margin and the panel in paintEvent both give up kShadowDepth pixels
 * for it.
 */
#include "workspaces/widgets/workspace_section_card.h"

#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvantis::workspaces {

using framework::Palette;

namespace {

constexpr qreal kCardRadius = 16;
// The faint shadow under the panel, in the card's own rectangle.
constexpr int kShadowDepth = 3;
constexpr int kShadowAlpha = 12;

} // namespace

WorkspaceSectionCard::WorkspaceSectionCard(const QString& objectName, const QString& title,
                                           WorkspaceGlyph icon, const QColor& iconColour,
                                           const QColor& titleColour, QWidget* body,
                                           Qt::Alignment bodyAlignment, QWidget* parent)
    : QFrame(parent) {
    setObjectName(objectName);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 18 + kShadowDepth);
    column->setSpacing(14);
    auto* header = new QHBoxLayout();
    header->setSpacing(10);
    auto* iconLabel = new QLabel();
    iconLabel->setObjectName(objectName + QStringLiteral("Icon"));
    iconLabel->setPixmap(workspaceGlyph(icon, iconColour));
    header->addWidget(iconLabel, 0, Qt::AlignVCenter);
    QFont titleFont = framework::TextStyles::body();
    titleFont.setWeight(QFont::Bold);
    m_title = framework::textLabel(objectName + QStringLiteral("Title"), title, titleFont, titleColour);
    header->addWidget(m_title, 1);
    column->addLayout(header);
    column->addWidget(body, 0, bodyAlignment);
}

void WorkspaceSectionCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5 - kShadowDepth);
    painter.setPen(Qt::NoPen);
    // The white panel hides the shadows but at its edge and rounded corners: filled under the whole of a
    // card that holds thousands of rows, each step would cost a pass over every pixel shown.
    const QRect hidden(2, int(kCardRadius) + 1, width() - 4,
                       height() - kShadowDepth - 2 * int(kCardRadius) - 2);
    painter.setClipRegion(QRegion(rect()).subtracted(QRegion(hidden)));
    // From the lowest and faintest copy upwards: steps 3, 2 and 1 have alpha 4, 8 and 12. The
    // copies overlap, so the shadow is darkest next to the panel and fades downwards.
    for (int step = kShadowDepth; step > 0; --step) {
        painter.setBrush(QColor(0, 0, 0, kShadowAlpha * (kShadowDepth + 1 - step) / kShadowDepth));
        painter.drawRoundedRect(panel.translated(0, step), kCardRadius, kCardRadius);
    }
    // The panel also covers the area clipped out above, so the clip has to go before it is filled.
    painter.setClipping(false);
    painter.setPen(QPen(Palette::hubBorder, 1));
    painter.setBrush(Palette::white);
    painter.drawRoundedRect(panel, kCardRadius, kCardRadius);
}

void WorkspaceSectionCard::setTitle(const QString& title) {
    m_title->setText(title);
}

} // namespace quorvantis::workspaces

#include "moc_workspace_section_card.cpp"
