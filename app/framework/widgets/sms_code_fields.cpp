/*
 * Builds a row of one-character inputs that behaves like a single code field. Each input has two
 * connections: textEdited, sent only for the user's edits, moves the focus through onEdited(),
 * while textChanged, sent for changes by code too, reports to the outside. The code is not stored
 * but joined from the inputs whenever it is needed.
 */
#include "widgets/sms_code_fields.h"

#include <QHBoxLayout>

namespace quorvantis::framework {

SmsCodeFields::SmsCodeFields(const QString& objectName, QWidget* parent)
    : QWidget(parent) {
    setObjectName(objectName);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addStretch(1);
    for (int i = 0; i < kLength; ++i) {
        auto* field = new QLineEdit(this);
        field->setObjectName(objectName + QString::number(i));
        field->setMaxLength(1);
        field->setAlignment(Qt::AlignCenter);
        field->setInputMethodHints(Qt::ImhDigitsOnly);
        field->setFixedSize(44, 52);
        field->setProperty("role", QStringLiteral("codeDigit"));
        connect(field, &QLineEdit::textEdited, this, [this, i](const QString& text) { onEdited(i, text); });
        connect(field, &QLineEdit::textChanged, this, [this] {
            emit changed();
            const QString joined = code();
            // A field holds at most one character, so the joined text reaches six only when none
            // is empty.
            if (joined.size() == kLength) {
                emit completed(joined);
            }
        });
        layout->addWidget(field);
        m_fields.append(field);
    }
    layout->addStretch(1);
}

QString SmsCodeFields::code() const {
    QString joined;
    for (const QLineEdit* field : m_fields) {
        joined += field->text();
    }
    return joined;
}

// Filling the last field or emptying the first leaves the focus where it is.
void SmsCodeFields::onEdited(int index, const QString& text) {
    if (!text.isEmpty() && index < kLength - 1) {
        m_fields[index + 1]->setFocus(Qt::OtherFocusReason);
    } else if (text.isEmpty() && index > 0) {
        m_fields[index - 1]->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace quorvantis::framework

#include "moc_sms_code_fields.cpp"
