/*
 * Builds the dashboard's labels, cards and boxes as widgets without a parent: the caller has to
 * place each in a layout or under a parent, which then owns it. Cards and boxes draw themselves
 * through a style sheet tied to their object name.
 */
#include "dashboards/admin/admin_text.h"

#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/plain_label.h"

#include <QFrame>
#include <QScrollArea>

namespace quorvantis::dashboards {

QLabel* AdminText::label(const QString& objectName, const QString& text, int pixelSize, QFont::Weight weight,
                         QColor colour) {
    auto* label = new framework::PlainLabel(text);
    label->setObjectName(objectName);
    QFont font = framework::TextStyles::body();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QFrame* AdminText::card(const QString& objectName, int radius) {
    auto* card = new QFrame();
    card->setObjectName(objectName);
    card->setAttribute(Qt::WA_StyledBackground);
    // The #name selector keeps the border and background off the card's children, so the sheet
    // stops matching if the object name is changed later.
    card->setStyleSheet(
        QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
            .arg(objectName, framework::Palette::white.name(), framework::Palette::hubBorder.name())
            .arg(radius));
    return card;
}

QFrame* AdminText::box(const QString& objectName, QColor fill, int radius) {
    auto* box = new QFrame();
    box->setObjectName(objectName);
    box->setAttribute(Qt::WA_StyledBackground);
    // HexArgb keeps the fill's alpha; the plain name() would drop it and turn a translucent fill
    // opaque.
    box->setStyleSheet(QStringLiteral("#%1 { background: %2; border: none; border-radius: %3px; }")
                           .arg(objectName, fill.name(QColor::HexArgb))
                           .arg(radius));
    return box;
}

void AdminText::seeThrough(QScrollArea& scroll) {
    scroll.viewport()->setAutoFillBackground(false);
    // After setWidget, which turns the filling on.
    if (scroll.widget() != nullptr) {
        scroll.widget()->setAutoFillBackground(false);
    }
}

} // namespace quorvantis::dashboards
