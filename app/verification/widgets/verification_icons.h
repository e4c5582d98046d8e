#pragma once

#include <QColor>
#include <QIcon>

namespace quorvantis::verification {

// The drawn icons of the verifier screens, sharp at twice the logical size.
class VerificationIcons {
public:
    // A tray with an arrow going up into it.
    static QIcon upload(const QColor& colour);
    // Two overlapping sheets.
    static QIcon copy(const QColor& colour);
    // A check mark.
    static QIcon check(const QColor& colour);
    // A closed padlock.
    static QIcon lock(const QColor& colour);
    // A tray with an arrow going down into it.
    static QIcon download(const QColor& colour);
    // A circular arrow.
    static QIcon refresh(const QColor& colour);
};

} // namespace quorvantis::verification
