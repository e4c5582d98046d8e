#pragma once

#include <QLabel>

namespace quorvantis::framework {

// A label that never reads its text as rich text: outside texts (backend messages, file names) stay
// literal.
class PlainLabel : public QLabel {
public:
    explicit PlainLabel(const QString& text = {}, QWidget* parent = nullptr)
        : QLabel(parent) {
        setTextFormat(Qt::PlainText);
        setText(text);
    }
};

} // namespace quorvantis::framework
