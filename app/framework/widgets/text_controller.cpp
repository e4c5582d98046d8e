/*
 * Holds one text and keeps the attached fields equal to it in both directions.
 */
#include "widgets/text_controller.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace quorvantis::framework {

void TextController::setText(const QString& text) {
    // This ends the round trip: a field updated from here reports the same text back, which stops
    // at this test.
    if (text == m_text) {
        return;
    }
    m_text = text;
    emit textChanged(m_text);
}

void TextController::attach(QLineEdit& field) {
    field.setText(m_text);
    connect(&field, &QLineEdit::textChanged, this, &TextController::setText);
    // With the field as context, the connection ends when the field is destroyed, so the captured
    // reference isn't used afterwards.
    connect(this, &TextController::textChanged, &field, [&field](const QString& text) {
        if (field.text() != text) {
            field.setText(text);
        }
    });
}

void TextController::attach(QPlainTextEdit& field) {
    field.setPlainText(m_text);
    connect(&field, &QPlainTextEdit::textChanged, this, [this, &field] { setText(field.toPlainText()); });
    connect(this, &TextController::textChanged, &field, [&field](const QString& text) {
        // Setting the text again would reset the cursor and undo history while the user types.
        if (field.toPlainText() != text) {
            field.setPlainText(text);
        }
    });
}

} // namespace quorvantis::framework

#include "moc_text_controller.cpp"
