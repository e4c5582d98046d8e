#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// The pieces both new-notarisation layouts build their form from, so the two stay alike.
namespace quorvantis::notarisation::form_widgets {

// The captions' size on the desktop.
inline constexpr int kLabelPixelSize = 13;

// The caption above a field or a group.
QLabel* fieldLabel(const QString& objectName, const QString& text, int pixelSize = kLabelPixelSize);
// A one-line field; masked for the password.
QLineEdit* lineField(const QString& objectName, const QString& hint, bool masked = false);
// The description field, visibleLines high.
QPlainTextEdit* descriptionField(const QString& objectName, const QString& hint, int visibleLines);
// The red message under a field, hidden until the form is validated.
QLabel* errorLabel(const QString& objectName);
// Adds the caption, the field under it, its message when it has one, then gapAfter pixels.
void addField(QVBoxLayout& column, QWidget* label, QWidget* field, QWidget* error, int gapAfter);
// A frameless area that scrolls content up and down, over the page's own background.
QScrollArea* scrollingColumn(const QString& objectName, QWidget* content);

} // namespace quorvantis::notarisation::form_widgets
