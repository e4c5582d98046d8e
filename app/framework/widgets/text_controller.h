#pragma once

#include <QObject>
#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace quorvantis::framework {

// The text of a form field, kept apart from the field so that the fields of two layouts of one screen
// show and edit the same text. A field attached to it takes its text and writes back what is typed.
class TextController : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    QString text() const { return m_text; }
    void setText(const QString& text);

    void attach(QLineEdit& field);
    void attach(QPlainTextEdit& field);

signals:
    void textChanged(const QString& text);

private:
    QString m_text;
};

} // namespace quorvantis::framework
