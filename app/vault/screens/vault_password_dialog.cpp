/*
 * Puts a title, a sentence naming the account's email, one password field and two buttons in a
 * dialog. The dialog's result says whether the person confirmed, and password() then gives the
 * text. Confirming needs some text in the field, while cancelling closes the dialog whatever it
 * holds.
 */
#include "vault/screens/vault_password_dialog.h"

#include "form_rows.h"
#include "localisation/localisation.h"
#include "widgets/app_button.h"
#include "widgets/plain_label.h"
#include "widgets/text_field.h"

#include <QVBoxLayout>

namespace quorvantis::vault {

using framework::AppButton;

VaultPasswordDialog::VaultPasswordDialog(const framework::Localisation& localisation, const QString& email,
                                         QWidget* parent)
    : QDialog(parent)
    , m_password(new framework::TextField(QStringLiteral("vaultPasswordDialogField"), QString(), true)) {
    setObjectName(QStringLiteral("vaultPasswordDialog"));
    setWindowTitle(localisation.tr("ui.vault_password_dialog.titre"));
    auto* title = auth::roleLabel(QStringLiteral("vaultPasswordDialogTitle"),
                                  localisation.tr("ui.vault_password_dialog.titre"), "title");
    auto* text = auth::roleLabel(QStringLiteral("vaultPasswordDialogText"),
                                 localisation.tr("ui.vault_password_dialog.saisissez_le_mot_de_passe",
                                                 {{QStringLiteral("email"), email}}),
                                 "body");
    auto* accept = new AppButton(QStringLiteral("vaultPasswordDialogAccept"),
                                 localisation.tr("ui.vault_password_dialog.confirmer"));
    // Enter presses this button even with the focus on cancel, whose autoDefault is turned off
    // below; otherwise a focused cancel button would take Enter for itself.
    accept->setDefault(true);
    auto* cancel = new AppButton(QStringLiteral("vaultPasswordDialogCancel"),
                                 localisation.tr("ui.vault_password_dialog.annuler"), AppButton::Kind::text);
    cancel->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 28, 28, 20);
    layout->setSpacing(12);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addWidget(auth::captionedField(QStringLiteral("vaultPasswordDialogCaption"),
                                           localisation.tr("ui.vault_password_dialog.mot_de_passe"),
                                           m_password));
    layout->addSpacing(4);
    layout->addWidget(accept);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    setMinimumWidth(380);
    m_password->edit()->setFocus();

    // An empty field leaves the dialog open, so this button closes it only with a password to
    // check. The call is qualified because the local button named accept hides the method here.
    connect(accept, &QPushButton::clicked, this, [this] {
        if (!m_password->text().isEmpty()) {
            QDialog::accept();
        }
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Reads the field as it is now, also after a cancel, so the caller must look at the dialog's
// result first.
QString VaultPasswordDialog::password() const {
    return m_password->text();
}

} // namespace quorvantis::vault

#include "moc_vault_password_dialog.cpp"
