/*
 * Prepares a frame whose background and border come from the style sheet's Card rules.
 */
#include "widgets/card.h"

namespace quorvantis::framework {

Card::Card(const QString& objectName, QWidget* parent)
    : QFrame(parent) {
    setObjectName(objectName);
    setAttribute(Qt::WA_StyledBackground);
}

} // namespace quorvantis::framework

#include "moc_card.cpp"
