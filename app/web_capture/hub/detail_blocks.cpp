/*
 * Makes the small styled widgets that the detail's cards and bars are put together from, and
 * empties a layout of them before a rebuild. The builders give their widgets no parent: the layout
 * they are added to takes them over. Several style sheets select by "#" and the object name, so
 * that name has to be set, and stay the same, for the colours to apply.
 */
#include "web_capture/hub/detail_blocks.h"

#include "theme/icon_canvas.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/card.h"
#include "widgets/elided_label.h"
#include "widgets/plain_label.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvantis::web_capture {

namespace {

using framework::Palette;

// Fixed for all rows, so that the values line up under one another.
constexpr int kLabelColumn = 140;
constexpr int kGlyphSide = 18;

} // namespace

framework::Card* sectionCard(const QString& objectName, const QString& title, QVBoxLayout*& content) {
    auto* card = new framework::Card(objectName);
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 1);
    shadow->setColor(Palette::tint(Palette::ink, 0.06f));
    card->setGraphicsEffect(shadow);
    // The layout belongs to the card, so the pointer handed back through content is good only
    // while the card lives.
    content = new QVBoxLayout(card);
    content->setContentsMargins(20, 16, 20, 18);
    content->setSpacing(10);
    auto* heading = new framework::PlainLabel(title);
    heading->setObjectName(objectName + QStringLiteral("Title"));
    QFont bold = framework::TextStyles::body();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; border: none;").arg(Palette::ink.name()));
    content->addWidget(heading);
    return card;
}

QWidget* valueRow(const QString& objectName, const QString& label, QWidget* value) {
    auto* row = new QWidget();
    row->setObjectName(objectName);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* name = new framework::PlainLabel(label);
    name->setObjectName(objectName + QStringLiteral("Label"));
    name->setFont(framework::TextStyles::caption());
    name->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    name->setFixedWidth(kLabelColumn);
    line->addWidget(name, 0, Qt::AlignVCenter);
    // The value takes the width that the fixed label leaves: in a row of 600 px, 600 - 140 - 8 =
    // 452 px.
    line->addWidget(value, 1, Qt::AlignVCenter);
    return row;
}

QWidget* valueRow(const QString& objectName, const QString& label, const QString& value, bool monospace) {
    auto* text = new framework::ElidedLabel(value);
    text->setObjectName(objectName + QStringLiteral("Value"));
    text->setFont(monospace ? framework::TextStyles::monospace() : framework::TextStyles::body());
    text->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::ink.name()));
    // Only the value label is made here; the other overload lays out the row and takes the label
    // over.
    return valueRow(objectName, label, text);
}

QIcon glyphIcon(const QString& symbol, const QColor& colour) {
    QPixmap pixmap = framework::iconCanvas(kGlyphSide);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = framework::TextStyles::body();
    // The glyph is 2 px smaller than its canvas, 16 in 18, which leaves a narrow edge around it.
    font.setPixelSize(kGlyphSide - 2);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QRectF(0, 0, kGlyphSide, kGlyphSide), Qt::AlignCenter, symbol);
    // Painting ends before the icon takes its copy of the pixmap.
    painter.end();
    return QIcon(pixmap);
}

void dropWidgets(QLayout& layout) {
    // Taking item 0 moves the others up, so the loop runs until takeAt finds nothing and returns
    // null.
    while (QLayoutItem* item = layout.takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            // Off the tree at once, so that a findChild by name meets the rebuilt widget and not
            // the old one. The deletion has to wait, because the clicked button's signal may still
            // be running.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt hands the item over to the caller. Deleting it leaves the widget alone; a stretch
        // has no widget and simply goes.
        delete item;
    }
}

QLabel* chip(const QString& objectName, const QString& text, const QColor& colour) {
    auto* label = new framework::PlainLabel();
    label->setObjectName(objectName);
    label->setFont(framework::TextStyles::label());
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // The name is set before this call, since restyleChip builds its selector from it.
    restyleChip(*label, text, colour);
    return label;
}

void restyleChip(QLabel& chip, const QString& text, const QColor& colour) {
    chip.setText(text);
    // HexArgb writes the tint's alpha as well; the default form of name() holds red, green and
    // blue only, and would give a solid background.
    chip.setStyleSheet(
        QStringLiteral("#%1 { color: %2; background: %3; border-radius: 10px; padding: 3px 10px; }")
            .arg(chip.objectName(), colour.name(), Palette::tint(colour, 0.14f).name(QColor::HexArgb)));
}

QPushButton* linkButton(const QString& objectName, const QString& symbol, const QString& text,
                        const QString& toolTip) {
    // With the text "Back" the arrow link reads "←  Back"; without text the symbol stands alone,
    // with no trailing spaces.
    auto* link = new QPushButton(text.isEmpty() ? symbol : symbol + QStringLiteral("  ") + text);
    link->setObjectName(objectName);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setToolTip(toolTip);
    // A screen reader gets the tooltip's words, as a bare symbol such as "✕" says little.
    link->setAccessibleName(toolTip);
    link->setFont(framework::TextStyles::caption());
    link->setStyleSheet(
        QStringLiteral("#%1 { color: %2; border: none; background: transparent; padding: 2px 4px; }"
                       " #%1:hover { color: %3; }")
            .arg(objectName, Palette::slateBlue.name(), Palette::ink.name()));
    return link;
}

} // namespace quorvantis::web_capture
