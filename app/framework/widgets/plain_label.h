#pragma once

#include <QColor>
#include <QFont>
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

    // A wrapping label of one text style and colour, found by its object name.
    static PlainLabel* styled(const QString& objectName, const QString& text, const QFont& font,
                              const QColor& colour) {
        auto* label = new PlainLabel(text);
        label->setObjectName(objectName);
        label->setFont(font);
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
        return label;
    }
};

} // namespace quorvantis::framework
