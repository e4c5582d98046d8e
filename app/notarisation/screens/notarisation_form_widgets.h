#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The pieces both new-notarisation layouts build their form from, so the two stay alike.
namespace quorvantis::notarisation::form_widgets {

// The caption above a field or a group.
QLabel* fieldLabel(const QString& objectName, const QString& text, int pixelSize = 13);
// A one-line field; masked for the password.
QLineEdit* lineField(const QString& objectName, const QString& hint, bool masked = false);
// The description field, visibleLines high.
QPlainTextEdit* descriptionField(const QString& objectName, const QString& hint, int visibleLines);
// The red message under a field, hidden until the form is validated.
QLabel* errorLabel(const QString& objectName);

} // namespace quorvantis::notarisation::form_widgets
