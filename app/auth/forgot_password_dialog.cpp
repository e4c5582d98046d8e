/*
 * Asks for an address and passes it to the auth controller, which carries out the reset and keeps
 * its result in its own state. Because the call returns no result here, send() waits for it, reads
 * that state, closes the dialog and only then announces a success on the window behind. Cancelling
 * simply rejects the dialog and starts no request.
 */
#include "forgot_password_dialog.h"

#include "auth_providers.h"
#include "form_rows.h"
#include "localisation/localisation_provider.h"
#include "navigation/snack_bar.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "widgets/app_button.h"
#include "widgets/plain_label.h"
#include "widgets/text_field.h"

#include <QPointer>
#include <QVBoxLayout>

namespace quorvantis::auth {

using framework::AppButton;

ForgotPasswordDialog::ForgotPasswordDialog(framework::state::ProviderContainer& container, QWidget* parent)
    : QDialog(parent)
    , m_container(container)
    , m_localisation(*container.read(framework::localisationProvider)) {
    setObjectName(QStringLiteral("forgotPasswordDialog"));
    setWindowTitle(m_localisation.tr("auth.forgot_password.title"));
    auto* title = roleLabel(QStringLiteral("forgotPasswordDialogTitle"),
                            m_localisation.tr("auth.forgot_password.title"), "title");
    auto* subtitle = roleLabel(QStringLiteral("forgotPasswordDialogSubtitle"),
                               m_localisation.tr("auth.forgot_password.subtitle"), "body");
    m_email = new framework::TextField(QStringLiteral("forgotPasswordDialogEmail"), QString());
    m_email->edit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    auto* sendButton = new AppButton(QStringLiteral("forgotPasswordDialogSend"),
                                     m_localisation.tr("auth.forgot_password.button_send"));
    // The main button takes Enter, not the first button of the dialog.
    sendButton->setDefault(true);
    auto* cancel =
        new AppButton(QStringLiteral("forgotPasswordDialogCancel"),
                      m_localisation.tr("auth.forgot_password.button_cancel"), AppButton::Kind::text);
    // Push buttons in a QDialog are auto-default, so with the focus on it this one would otherwise
    // take over Enter from the send button.
    cancel->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 28, 28, 20);
    layout->setSpacing(12);
    layout->addWidget(title);
    layout->addWidget(subtitle);
    layout->addSpacing(4);
    layout->addWidget(captionedField(QStringLiteral("forgotPasswordDialogEmailLabel"),
                                     m_localisation.tr("auth.forgot_password.email_label"), m_email));
    layout->addSpacing(4);
    layout->addWidget(sendButton);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    setMinimumWidth(400);

    connect(sendButton, &QPushButton::clicked, this, [this] { framework::startDetached(send()); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QCoro::Task<> ForgotPasswordDialog::send() {
    // An entry of spaces alone trims to nothing and counts as empty: no request is made and the
    // dialog stays open.
    const QString email = m_email->text().trimmed();
    if (email.isEmpty()) {
        co_return;
    }
    const framework::MountedGuard guard(this);
    framework::state::ProviderContainer& container = m_container;
    const framework::Localisation& localisation = m_localisation;
    // Looked up before the wait, while the dialog surely exists. The pointer turns null if that
    // window is destroyed meanwhile, and is null from the start for a dialog without a parent;
    // either way the message is skipped.
    const QPointer<QWidget> host = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    co_await container.notifier(authControllerProvider).resetPassword(email);
    if (!guard.mounted()) {
        co_return;
    }
    // The controller ends a refused reset in its error state, which the login screen shows instead.
    const bool sent = container.read(authControllerProvider).hasData();
    // Closes the dialog after a refused reset as well as after a successful one. What follows uses
    // only local variables, so it does not depend on the dialog still being there.
    accept();
    if (sent && host) {
        framework::SnackBar::showOn(*host, localisation.tr("auth.forgot_password.success_message"),
                                    framework::SnackBar::Options{});
    }
}

} // namespace quorvantis::auth

#include "moc_forgot_password_dialog.cpp"
