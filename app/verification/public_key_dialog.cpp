/*
 * Builds the dialog that shows a signer's public key in full. Everything happens in the
 * constructor: the widgets are created without a parent, the layouts hand them to the dialog, and
 * two connections serve the copy and close buttons.
 */
#include "verification/public_key_dialog.h"

#include "localisation/localisation.h"
#include "shell/widgets/copy_to_clipboard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "widgets/app_button.h"
#include "widgets/plain_label.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace quorvantis::verification {

PublicKeyDialog::PublicKeyDialog(const framework::Localisation& localisation, const QString& algorithmLabel,
                                 const QString& publicKey, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("publicKeyDialog"));
    // The same text serves as window title and heading; the placeholder name has to match the one
    // in the translation.
    const QString title =
        localisation.tr("ui.audit_screen.cle_publique", {{QStringLiteral("PqcService"), algorithmLabel}});
    setWindowTitle(title);
    setMinimumWidth(520);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new framework::PlainLabel(title);
    heading->setObjectName(QStringLiteral("publicKeyDialogTitle"));
    heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    // A plain text editor takes the key literally, markup included, and read-only mode still lets
    // it be selected.
    auto* key = new QPlainTextEdit(publicKey);
    key->setObjectName(QStringLiteral("publicKeyDialogKey"));
    key->setReadOnly(true);
    key->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    key->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid %1; border-radius: 8px; }")
                           .arg(framework::Palette::lightBorder.name()));
    key->setMinimumHeight(220);
    auto* copy =
        new framework::AppButton(QStringLiteral("publicKeyDialogCopy"),
                                 localisation.tr("ui.audit_screen.copier"), framework::AppButton::Kind::text);
    auto* close =
        new framework::AppButton(QStringLiteral("publicKeyDialogClose"),
                                 localisation.tr("ui.audit_screen.fermer"), framework::AppButton::Kind::text);
    // The key is captured by value because the argument is gone once the constructor returns. The
    // localisation is captured by reference, so it must outlive the dialog. With the dialog as
    // context, the connection ends with it.
    connect(copy, &QPushButton::clicked, this, [this, publicKey, &localisation] {
        framework::startDetached(
            shell::copyToClipboard(*this, publicKey, localisation.tr("ui.audit_screen.cle_publique_copiee")));
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(copy);
    actions->addWidget(close);
    layout->addWidget(heading);
    // The stretch gives the key box the extra height when the dialog is enlarged.
    layout->addWidget(key, 1);
    layout->addLayout(actions);
}

} // namespace quorvantis::verification

#include "moc_public_key_dialog.cpp"
