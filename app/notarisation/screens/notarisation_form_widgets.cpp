/*
 * Creates the form's labels, fields and scroll area with their shared look, and stacks them in a
 * column. The widgets are returned without a parent, so the caller has to place them in a layout
 * or under a parent that will own them.
 */
#include "notarisation/screens/notarisation_form_widgets.h"

#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/plain_label.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvantis::notarisation::form_widgets {

namespace {

using framework::Palette;

// The type is the Qt class name used as selector, so it must match the widget that gets the style,
// or no rule applies.
QString fieldStyle(const char* type) {
    return QStringLiteral("%1 { background: %2; color: %3; border: 1px solid %4; border-radius: 10px; "
                          "padding: 8px 12px; }"
                          " %1:focus { border: 1px solid %5; }"
                          " %1:disabled { color: %6; background: %7; }")
        .arg(QLatin1String(type), Palette::white.name(), Palette::ink.name(), Palette::lightBorder.name(),
             Palette::gold.name(), Palette::mutedText.name(), Palette::paper.name());
}

} // namespace

QLabel* fieldLabel(const QString& objectName, const QString& text, int pixelSize) {
    auto* label = new framework::PlainLabel(text);
    label->setObjectName(objectName);
    QFont font = framework::TextStyles::label();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::ink.name()));
    return label;
}

QLineEdit* lineField(const QString& objectName, const QString& hint, bool masked) {
    auto* field = new QLineEdit();
    field->setObjectName(objectName);
    field->setPlaceholderText(hint);
    // A placeholder disappears once text is typed, so the hint is also given to screen readers as
    // the field's name.
    field->setAccessibleName(hint);
    field->setFont(framework::TextStyles::body());
    field->setStyleSheet(fieldStyle("QLineEdit"));
    if (masked) {
        field->setEchoMode(QLineEdit::Password);
    }
    return field;
}

QPlainTextEdit* descriptionField(const QString& objectName, const QString& hint, int visibleLines) {
    auto* field = new QPlainTextEdit();
    field->setObjectName(objectName);
    field->setPlaceholderText(hint);
    field->setAccessibleName(hint);
    field->setFont(framework::TextStyles::body());
    field->setStyleSheet(fieldStyle("QPlainTextEdit"));
    // Tab moves on to the next field instead of typing a tab character into the description.
    field->setTabChangesFocus(true);
    const int lineHeight = field->fontMetrics().lineSpacing();
    // The font is set before its line height is read. With 20 pixel lines, 4 visible lines give
    // 106 pixels; the style's vertical padding and border take 18 of the extra 26.
    field->setFixedHeight(lineHeight * visibleLines + 26);
    return field;
}

QLabel* errorLabel(const QString& objectName) {
    auto* label = new framework::PlainLabel();
    label->setObjectName(objectName);
    label->setFont(framework::TextStyles::caption());
    label->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::draftRed.name()));
    label->hide();
    return label;
}

void addField(QVBoxLayout& column, QWidget* label, QWidget* field, QWidget* error, int gapAfter) {
    column.addWidget(label);
    column.addSpacing(6);
    column.addWidget(field);
    // Fields without a validation message pass null, and the gap then follows the field directly.
    if (error != nullptr) {
        column.addWidget(error);
    }
    column.addSpacing(gapAfter);
}

QScrollArea* scrollingColumn(const QString& objectName, QWidget* content) {
    auto* scroll = new QScrollArea();
    scroll->setObjectName(objectName);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the area. This matters because the horizontal bar is off:
    // anything wider would be out of reach.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    // setWidget() turns the content's background filling on, so this has to come after it for the
    // page to show through.
    content->setAutoFillBackground(false);
    return scroll;
}

} // namespace quorvantis::notarisation::form_widgets
