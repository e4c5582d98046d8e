#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace quorvantis::identity {

// The drawn icons of the identity screens, sharp at twice the logical size.
class IdentityIcons {
public:
    // A shield with a key hole in gold, inside a lightly gold circle.
    static QPixmap emblem(int diameter);
    // A triangle with an exclamation mark.
    static QPixmap warning(int side, const QColor& colour);
    // A circle with an exclamation mark.
    static QPixmap error(int side, const QColor& colour);
    // A filled circle with a check mark.
    static QPixmap checked(int side, const QColor& colour);
    // An outlined circle with three dots: not there yet.
    static QPixmap pending(int side, const QColor& colour);
    // An arrow to the trailing edge of the layout direction.
    static QIcon forward(const QColor& colour, Qt::LayoutDirection direction);
    // An arrow to the leading edge.
    static QIcon back(const QColor& colour, Qt::LayoutDirection direction);
    // A circular arrow around a dot.
    static QIcon restore(const QColor& colour);
};

} // namespace quorvantis::identity
