/*
 * Builds a small dialog from a title, a fixed notice and one closing button, all laid out in the
 * constructor; after that only the button's connection to reject remains at work.
 */
#include "shell/sidebar/placeholder_dialog.h"

#include "localisation/localisation.h"
#include "widgets/app_button.h"
#include "widgets/plain_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvantis::shell {

PlaceholderDialog::PlaceholderDialog(const framework::Localisation& localisation, const QString& objectName,
                                     const QString& title, QWidget* parent)
    : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(title);
    auto* heading = new framework::PlainLabel(title);
    // The children's names grow from the dialog's own: an objectName of \"exportDialog\" gives
    // exportDialogTitle, exportDialogNotice and exportDialogClose, so the dialogs' parts can be
    // told apart.
    heading->setObjectName(objectName + QStringLiteral("Title"));
    heading->setProperty("role", QStringLiteral("title"));
    heading->setWordWrap(true);
    auto* notice = new framework::PlainLabel(localisation.tr("ui.placeholder_screen.pas_dans_cette_version"));
    notice->setObjectName(objectName + QStringLiteral("Notice"));
    notice->setProperty("role", QStringLiteral("body"));
    notice->setWordWrap(true);
    auto* close =
        new framework::AppButton(objectName + QStringLiteral("Close"), localisation.tr("ui.main.fermer"));
    auto* buttons = new QHBoxLayout();
    // The stretch before the button pushes it to the trailing edge.
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(16);
    layout->addWidget(heading);
    layout->addWidget(notice);
    layout->addLayout(buttons);
    setMinimumWidth(360);
    // Closing ends the dialog with the result Rejected, as the Escape key does, so a caller that
    // waits for acceptance does not take it for a yes.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace quorvantis::shell

#include "moc_placeholder_dialog.cpp"
