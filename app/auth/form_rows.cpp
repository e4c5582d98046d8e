/*
 * Builds the label, captioned-field and prompt rows of the account forms; each result is returned
 * without a parent, so the caller's layout has to adopt it.
 */
#include "form_rows.h"

#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/plain_label.h"
#include "widgets/text_field.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvantis::auth {

framework::PlainLabel* roleLabel(const QString& objectName, const QString& text, const char* role,
                                 Qt::Alignment alignment) {
    auto* label = new framework::PlainLabel(text);
    label->setObjectName(objectName);
    // A dynamic property the style sheet can select on. It is set before the label is first shown;
    // a change after that would need the label to be polished again.
    label->setProperty("role", QString::fromLatin1(role));
    label->setAlignment(alignment);
    label->setWordWrap(true);
    return label;
}

QWidget* captionedField(const QString& captionName, const QString& caption, framework::TextField* field) {
    auto* box = new QWidget();
    auto* label = new framework::PlainLabel(caption);
    label->setObjectName(captionName);
    label->setFont(framework::TextStyles::label());
    // The buddy is the inner line edit, not the field around it, so the caption's shortcut lands
    // where typing goes.
    label->setBuddy(field->edit());
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(label);
    layout->addWidget(field);
    return box;
}

QWidget* promptWithLink(const QString& promptName, const QString& prompt, framework::AppButton* link) {
    auto* line = new QWidget();
    auto* label = new framework::PlainLabel(prompt);
    label->setObjectName(promptName);
    label->setFont(framework::TextStyles::body());
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    // No spacing, so question and link sit directly side by side.
    layout->setSpacing(0);
    layout->addWidget(label);
    layout->addWidget(link);
    return line;
}

} // namespace quorvantis::auth
