#pragma once

#include <QString>
#include <QWidget>

namespace quorvantis::framework {
class PlainLabel;
}

namespace quorvantis::auth {

// The head of an account screen or step: a symbol in a gold circle, the title and the text under it,
// centred. The labels are named objectName + "Title" and objectName + "Text".
class StepHeader : public QWidget {
    Q_OBJECT

public:
    StepHeader(const QString& objectName, const QString& symbol, const QString& title, const QString& text,
               QWidget* parent = nullptr);

    framework::PlainLabel* title() const { return m_title; }
    framework::PlainLabel* text() const { return m_text; }

private:
    framework::PlainLabel* m_title;
    framework::PlainLabel* m_text;
};

} // namespace quorvantis::auth
