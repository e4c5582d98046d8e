#pragma once

#include <QFrame>
#include <QString>

class QHBoxLayout;
class QLabel;

namespace quorvantis::identity {

// A tinted box with an icon and a text (and a heading above it when given): the warnings and errors
// of the identity screens, and the outcomes of the verifiers. Its text is named objectName + "Text", its
// heading objectName + "Heading".
class NoticeBox : public QFrame {
    Q_OBJECT

public:
    enum class Tone {
        // A gold tint and a warning sign: something to keep in mind.
        caution,
        // A red tint and an error sign: what went wrong.
        error,
        // A light red with a red border and a warning sign: something to act on.
        alert,
        // A green tint and a check mark: what went well.
        success,
    };

    NoticeBox(const QString& objectName, Tone tone, const QString& text, const QString& heading = {},
              QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    // Adds a widget after the text, at the trailing edge.
    void addTrailing(QWidget* widget);

private:
    QHBoxLayout* m_row;
    QLabel* m_text;
};

} // namespace quorvantis::identity
