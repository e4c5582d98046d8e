/*
 * Drives e-mail verification with two coroutines over the hosted authentication: one sends the
 * message, the other reloads the user and looks at the verified flag. Each gathers its outcome in
 * local variables while it waits, then checks that the screen still exists before it shows
 * anything or calls back. Only sending has a busy flag, which also controls the resend button. The
 * auth state is watched separately, to keep the address in the text current.
 */
#include "email_verification_screen.h"

#include "auth_error_text.h"
#include "hosted/hosted_auth_provider.h"
#include "localisation/localisation_provider.h"
#include "navigation/snack_bar.h"
#include "session_providers.h"
#include "settings/app_settings.h"
#include "step_header.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "widgets/app_button.h"
#include "widgets/centred_column.h"
#include "widgets/plain_label.h"

#include <QPointer>
#include <QVBoxLayout>
#include <optional>

namespace quorvantis::auth {

namespace {

using framework::AppButton;
using framework::HostedUser;

constexpr char kMobileAppId[] = "com.quorvantis.quorvantis";

// Gives an empty string both while the state has no value and when it says that nobody is signed
// in, so callers need not tell the two apart.
QString emailOf(const framework::state::AsyncValue<std::optional<HostedUser>>& state) {
    const std::optional<HostedUser>* user = state.valueOrNull();
    return user != nullptr && user->has_value() ? (*user)->email : QString();
}

} // namespace

// Depends on no instance, so the link's settings can be had without opening the screen. The
// Android and iOS fields take the same identifier.
framework::ActionCodeSettings EmailVerificationScreen::actionCodeSettings() {
    framework::ActionCodeSettings settings;
    settings.url =
        QString::fromLatin1(framework::settings::kServiceWebOrigin) + QStringLiteral("/auth/verify-email");
    settings.androidPackageName = QString::fromLatin1(kMobileAppId);
    settings.iOSBundleId = QString::fromLatin1(kMobileAppId);
    settings.androidMinimumVersion = QStringLiteral("1");
    settings.androidInstallApp = true;
    settings.handleCodeInApp = true;
    return settings;
}

EmailVerificationScreen::EmailVerificationScreen(framework::state::ProviderContainer& container,
                                                 Callback onVerified, Callback onCancel, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_ref(container)
    , m_localisation(*container.read(framework::localisationProvider))
    , m_onVerified(std::move(onVerified))
    , m_onCancel(std::move(onCancel)) {
    setObjectName(QStringLiteral("emailVerificationScreen"));
    auto* header =
        new StepHeader(QStringLiteral("emailVerification"), QStringLiteral("✉"),
                       m_localisation.tr("ui.email_verification_screen.verifiez_votre_e_mail"), {});
    // Kept because the header is made without a body text; the watcher below fills it in, since
    // the wording contains the user's address.
    m_text = header->text();
    auto* confirm = new AppButton(QStringLiteral("emailVerificationConfirm"),
                                  m_localisation.tr("ui.email_verification_screen.j_ai_verifie_mon_e"));
    m_resend = new AppButton(QStringLiteral("emailVerificationResend"), QString(), AppButton::Kind::text);
    auto* cancel = new AppButton(QStringLiteral("emailVerificationCancel"),
                                 m_localisation.tr("ui.email_verification_screen.annuler_et_se_deconnecter"),
                                 AppButton::Kind::text);

    auto* column = new framework::CentredColumn(440);
    QVBoxLayout* columnLayout = column->column();
    columnLayout->setSpacing(12);
    columnLayout->addWidget(header);
    columnLayout->addSpacing(12);
    columnLayout->addWidget(confirm);
    columnLayout->addWidget(m_resend, 0, Qt::AlignHCenter);
    columnLayout->addWidget(cancel, 0, Qt::AlignHCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(column);

    m_ref.watch(authStateProvider, [this](const auto& state) {
        m_text->setText(m_localisation.tr("ui.email_verification_screen.pour_activer_la_securite_2fa",
                                          {{QStringLiteral("email"), emailOf(state)}}));
    });
    connect(confirm, &QPushButton::clicked, this, [this] { framework::startDetached(checkEmailVerified()); });
    connect(m_resend, &QPushButton::clicked, this,
            [this] { framework::startDetached(sendVerificationEmail()); });
    connect(cancel, &QPushButton::clicked, this, [this] { m_onCancel(); });
    // Gives the resend button its first caption. It must come before the automatic send: run
    // afterwards, it would clear the busy flag and enable the button while that send may still be
    // waiting.
    setSending(false);
    framework::startDetached(sendVerificationEmail());
}

// The one place that changes the flag, so the button's enabled state and caption cannot drift from
// it.
void EmailVerificationScreen::setSending(bool sending) {
    m_sending = sending;
    m_resend->setEnabled(!sending);
    m_resend->setText(m_localisation.tr(sending ? "ui.email_verification_screen.envoi_en_cours"
                                                : "ui.email_verification_screen.renvoyer_l_e_mail_de"));
}

void EmailVerificationScreen::showSnackBar(const QString& message) {
    // Attached to the top-level window rather than to this widget, which may fill only part of it.
    framework::SnackBar::showOn(*window(), message, framework::SnackBar::Options{});
}

void EmailVerificationScreen::showFailure(const QString& failure) {
    showSnackBar(m_localisation.tr("ui.email_verification_screen.erreur", {{QStringLiteral("e"), failure}}));
}

QCoro::Task<> EmailVerificationScreen::sendVerificationEmail() {
    if (m_sending) {
        co_return;
    }
    // Set before the user is even read, so no second send can start in between.
    setSending(true);
    // Made before the first wait, because the screen may be closed while the send is under way.
    const framework::MountedGuard guard(this);
    framework::HostedAuth& hostedAuth = *m_container.read(framework::hostedAuthProvider);
    // Together with the reference above, this lets the code inside the try and catch blocks run
    // without touching the screen, which may be gone when a wait ends.
    const framework::Localisation& localisation = m_localisation;
    std::optional<QString> failure;
    bool sent = false;
    try {
        const std::optional<HostedUser> user = co_await hostedAuth.currentUser();
        // With nobody signed in, or an address already verified, nothing is sent and both outcome
        // variables keep their start values: no snack bar appears and the button simply becomes
        // usable again.
        if (user && !user->emailVerified) {
            co_await hostedAuth.sendEmailVerification(actionCodeSettings());
            sent = true;
        }
    } catch (const std::exception& error) {
        failure = AuthErrorText::forFailure(error, localisation);
    }
    if (!guard.mounted()) {
        co_return;
    }
    if (failure) {
        showFailure(*failure);
    } else if (sent) {
        showSnackBar(m_localisation.tr("ui.email_verification_screen.e_mail_de_verification_envoye"));
    }
    // Reached after a success, a failure and a skipped send alike. The only way past it is the
    // return above, when there is no button left to restore.
    setSending(false);
}

QCoro::Task<> EmailVerificationScreen::checkEmailVerified() {
    const framework::MountedGuard guard(this);
    framework::HostedAuth& hostedAuth = *m_container.read(framework::hostedAuthProvider);
    const framework::Localisation& localisation = m_localisation;
    std::optional<QString> failure;
    bool verified = false;
    try {
        // Awaited into a local: GCC 12 can resume a destroyed frame when co_await sits in a condition.
        const std::optional<HostedUser> before = co_await hostedAuth.currentUser();
        // Leaves without a message. There is nothing to undo, since this method sets no busy flag.
        if (!before) {
            co_return;
        }
        // The copy read before cannot change, so the user is reloaded and then read a second time.
        // With the order swapped, someone who has just followed the link would still be judged by
        // the old flag.
        co_await hostedAuth.reload();
        const std::optional<HostedUser> user = co_await hostedAuth.currentUser();
        // The user is tested again because the session may have ended during the reload. A missing
        // user gives false and so leads to the same message as an unverified address.
        verified = user && user->emailVerified;
    } catch (const std::exception& error) {
        // Shown like a failed send, rather than left to the handler of uncaught errors.
        failure = AuthErrorText::forFailure(error, localisation);
    }
    if (!guard.mounted()) {
        co_return;
    }
    if (failure) {
        showFailure(*failure);
    } else if (verified) {
        // The last step on this path: the callback may take the screen down, so code added after
        // it would have to ask the guard again before using a member.
        m_onVerified();
    } else {
        showSnackBar(m_localisation.tr("ui.email_verification_screen.e_mail_non_encore_verifie"));
    }
}

} // namespace quorvantis::auth

#include "moc_email_verification_screen.cpp"
