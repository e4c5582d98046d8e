/*
 * Turns mouse clicks and the activation keys into one tapped() signal. A click needs a left press,
 * remembered in m_pressed, and a left release inside the card; other events go on to the base
 * class or the parent.
 */
#include "widgets/tappable_card.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace quorvantis::framework {

TappableCard::TappableCard(const QString& objectName, QWidget* parent)
    : Card(objectName, parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setProperty("tappable", true);
}

void TappableCard::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
    // An accepted press makes the card receive the matching release; a press of another button is
    // left to the parent.
    event->setAccepted(m_pressed);
}

void TappableCard::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasPressed = m_pressed;
    // Cleared before anything else, so a release outside the card cancels the click for good.
    m_pressed = false;
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit tapped();
        return;
    }
    Card::mouseReleaseEvent(event);
}

void TappableCard::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit tapped();
        return;
    default:
        Card::keyPressEvent(event);
    }
}

} // namespace quorvantis::framework

#include "moc_tappable_card.cpp"
