#pragma once

#include <QString>
#include <Qt>

class QWidget;

namespace quorvantis::framework {
class AppButton;
class PlainLabel;
class TextField;
} // namespace quorvantis::framework

namespace quorvantis::auth {

// The pieces the account forms (login, sign-up, password reset) are made of.

// A word-wrapped label in one of the style sheet's roles ("title", "body", "error").
framework::PlainLabel* roleLabel(const QString& objectName, const QString& text, const char* role,
                                 Qt::Alignment alignment = Qt::AlignLeading);
// A field under its caption, which is named captionName and gives the field the focus of its shortcut.
QWidget* captionedField(const QString& captionName, const QString& caption, framework::TextField* field);
// A question followed by the text button that answers it ("No account yet?" "Create an account").
QWidget* promptWithLink(const QString& promptName, const QString& prompt, framework::AppButton* link);

} // namespace quorvantis::auth
