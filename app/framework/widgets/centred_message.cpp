/*
 * Builds a page whose equal stretches above and below hold the message and optional control at
 * mid-height.
 */
#include "widgets/centred_message.h"

#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/text_label.h"

#include <QVBoxLayout>
#include <QWidget>

namespace quorvantis::framework {

QWidget* centredMessage(const QString& objectName, const QString& text, int padding, QWidget* below) {
    // Created without a parent, so the caller must give it one or delete it.
    auto* page = new QWidget();
    page->setObjectName(objectName);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(12);
    layout->addStretch();
    auto* message =
        textLabel(objectName + QStringLiteral("Text"), text, TextStyles::body(), Palette::mutedText);
    message->setAlignment(Qt::AlignCenter);
    layout->addWidget(message);
    if (below != nullptr) {
        // The layout reparents the control to the page, which then deletes it.
        layout->addWidget(below, 0, Qt::AlignHCenter);
    }
    layout->addStretch();
    return page;
}

} // namespace quorvantis::framework
