/*
 * Lays out a page with one card in its centre: a drawn icon, a title, a message and an optional
 * widget from the caller. The caller's object name is the root of the child names and of the style
 * selectors, which ties the page and card rules to one widget each. gateIcon paints the picture
 * and text builds both labels.
 */
#include "shell/remote_config/gate_card.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvantis::shell {

namespace {

const QColor kGold(0xD4, 0xAF, 0x37);

// The pixmap holds 112 by 112 pixels at a device pixel ratio of 2, so the drawing below works in
// 56 by 56 logical units and stays sharp on dense screens.
QPixmap gateIcon(QChar glyph) {
    const qreal ratio = 2.0;
    QPixmap pixmap(QSize(56, 56) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new QPixmap has undefined content; without this fill the area around the circle could show
    // stray pixels.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kGold, 3));
    // The 3 px pen is centred on the outline, so a circle from 3 to 53 paints from 1.5 to 54.5 and
    // is not clipped at 56.
    painter.drawEllipse(QRectF(3, 3, 50, 50));
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(28);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(0, 0, 56, 56), Qt::AlignCenter, QString(glyph));
    return pixmap;
}

QLabel* text(const QString& objectName, const QString& content, const QString& style) {
    auto* label = new QLabel();
    label->setObjectName(objectName);
    // Set before the text, so that markup characters in a translation are shown literally.
    label->setTextFormat(Qt::PlainText);
    label->setText(content);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(style);
    return label;
}

} // namespace

GateCard::GateCard(const QString& objectName, QChar iconGlyph, const QString& title, const QString& message,
                   QWidget* below, QWidget* parent)
    : QWidget(parent) {
    setObjectName(objectName);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#%1 { background: #F5F5F0; }").arg(objectName));

    auto* card = new QFrame();
    card->setObjectName(objectName + QStringLiteral("Card"));
    card->setMaximumWidth(460);
    // For the name "maintenance" this becomes #maintenanceCard. A QFrame type selector would also
    // put the border on the labels, because QLabel derives from QFrame.
    card->setStyleSheet(QStringLiteral("#%1Card { background: rgba(255, 255, 255, 178); border-radius: 28px;"
                                       " border: 1.5px solid rgba(212, 175, 55, 89); }")
                            .arg(objectName));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(16);
    auto* icon = new QLabel();
    icon->setPixmap(gateIcon(iconGlyph));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    column->addWidget(
        text(objectName + QStringLiteral("Title"), title,
             QStringLiteral("font-family: Inter; font-size: 22px; font-weight: bold; color: #333333;")));
    column->addWidget(text(objectName + QStringLiteral("Message"), message,
                           QStringLiteral("font-family: Inter; font-size: 15px; color: #777777;")));
    // With null the message is the last row. The horizontal centring keeps a button at its own
    // width instead of stretching it across the card.
    if (below != nullptr) {
        column->addWidget(below, 0, Qt::AlignHCenter);
    }

    // Centred by stretches, not by alignment: an aligned item's height would be worked out for the
    // page's width instead of the card's, and the wrapped message would be cut.
    auto* row = new QHBoxLayout();
    row->addStretch();
    row->addWidget(card);
    row->addStretch();
    auto* page = new QVBoxLayout(this);
    page->addStretch();
    page->addLayout(row);
    page->addStretch();
}

} // namespace quorvantis::shell
