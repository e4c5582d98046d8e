/*
 * Builds a form around one password field and leaves its text for the caller to fetch. Confirming
 * closes the dialog as accepted if the field holds something, and otherwise leaves it open;
 * cancelling rejects it. The text is read from the field on request and not copied on closing, so
 * the caller has to call password() while the dialog still exists.
 */
#include "account_password_dialog.h"

#include "form_rows.h"
#include "localisation/localisation.h"
#include "widgets/app_button.h"
#include "widgets/plain_label.h"
#include "widgets/text_field.h"

#include <QVBoxLayout>

namespace quorvantis::auth {

using framework::AppButton;

AccountPasswordDialog::AccountPasswordDialog(const framework::Localisation& localisation,
                                             const QString& email, const char* textKey, QWidget* parent)
    : QDialog(parent)
    , m_password(new framework::TextField(QStringLiteral("accountPasswordDialogField"), QString(), true)) {
    setObjectName(QStringLiteral("accountPasswordDialog"));
    setWindowTitle(localisation.tr("ui.vault_password_dialog.titre"));
    auto* title = roleLabel(QStringLiteral("accountPasswordDialogTitle"),
                            localisation.tr("ui.vault_password_dialog.titre"), "title");
    auto* text = roleLabel(QStringLiteral("accountPasswordDialogText"),
                           localisation.tr(textKey, {{QStringLiteral("email"), email}}), "body");
    auto* accept = new AppButton(QStringLiteral("accountPasswordDialogAccept"),
                                 localisation.tr("ui.vault_password_dialog.confirmer"));
    // Lets Enter confirm from within the password field.
    accept->setDefault(true);
    auto* cancel = new AppButton(QStringLiteral("accountPasswordDialogCancel"),
                                 localisation.tr("ui.vault_password_dialog.annuler"), AppButton::Kind::text);
    // Push buttons in a dialog are auto-default unless told otherwise, so a focused cancel button
    // would take over Enter from the accept button.
    cancel->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 28, 28, 20);
    layout->setSpacing(12);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addWidget(captionedField(QStringLiteral("accountPasswordDialogCaption"),
                                     localisation.tr("ui.vault_password_dialog.mot_de_passe"), m_password));
    layout->addSpacing(4);
    layout->addWidget(accept);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    setMinimumWidth(380);
    // Lets the user type at once without first clicking into the field.
    m_password->edit()->setFocus();

    connect(accept, &QPushButton::clicked, this, [this] {
        // The text is not trimmed: a single space counts as input and is passed on, as spaces may
        // belong to a password.
        if (!m_password->text().isEmpty()) {
            // Qualified because the local button named accept hides the method of the same name.
            QDialog::accept();
        }
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString AccountPasswordDialog::password() const {
    return m_password->text();
}

} // namespace quorvantis::auth

#include "moc_account_password_dialog.cpp"
