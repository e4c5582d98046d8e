/*
 * Publishes the button's kind as a dynamic property, which the theme's style sheet matches to
 * choose its look.
 */
#include "widgets/app_button.h"

namespace quorvantis::framework {

namespace {

const char* kindName(AppButton::Kind kind) {
    switch (kind) {
    case AppButton::Kind::outlined:
        return "outlined";
    case AppButton::Kind::text:
        return "text";
    case AppButton::Kind::filled:
        break;
    }
    return "filled";
}

} // namespace

AppButton::AppButton(const QString& objectName, const QString& label, Kind kind, QWidget* parent)
    : QPushButton(label, parent) {
    setObjectName(objectName);
    // The text must equal the style sheet's kind selectors; changing it after the widget is
    // polished would need a repolish.
    setProperty("kind", QString::fromLatin1(kindName(kind)));
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label);
}

} // namespace quorvantis::framework

#include "moc_app_button.cpp"
