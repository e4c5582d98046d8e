/*
 * Runs two ways of unlocking, the local verification and the account's password, through the same
 * steps: startAttempt() claims the screen, a coroutine waits for a verdict, and conclude() applies
 * it. Success is written to the session-unlocked provider, and any other verdict becomes a message
 * with the buttons back in view. The members m_authenticating, m_deviceFailed and
 * m_deviceVerification hold the whole state, and refresh() derives the visible widgets from them,
 * so it has to run after each change to them that should show.
 */
#include "biometric_unlock_screen.h"

#include "auth_providers.h"
#include "form_rows.h"
#include "localisation/localisation_provider.h"
#include "localisation/translation_key.h"
#include "session_providers.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/startup/stack_trace.h"
#include "step_header.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/app_theme.h"
#include "widgets/app_button.h"
#include "widgets/centred_column.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/plain_label.h"

#include <QTimer>
#include <QVBoxLayout>

namespace quorvantis::auth {

using framework::AppButton;
using framework::translationKey;
using shell::logDiagnostic;
using Verdict = PersonVerification::Verdict;

namespace {

// Why the session stays locked, in the words of each verdict.
const char* refusalKey(Verdict verdict) {
    // No default branch, so a compiler can warn when a new verdict lacks a case. The verified case
    // is there for completeness: conclude() returns before asking for a text, and the exception
    // path passes refused.
    switch (verdict) {
    case Verdict::cancelled:
        return translationKey("ui.biometric_unlock_screen.verification_annulee");
    case Verdict::wrongPassword:
        return translationKey("ui.biometric_unlock_screen.mot_de_passe_du_compte_incorrect");
    case Verdict::unreachable:
        return translationKey("ui.biometric_unlock_screen.serveur_injoignable");
    case Verdict::verified:
    case Verdict::refused:
        break;
    }
    return translationKey("ui.biometric_unlock_screen.verification_non_aboutie");
}

} // namespace

BiometricUnlockScreen::BiometricUnlockScreen(framework::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_localisation(*container.read(framework::localisationProvider)) {
    setObjectName(QStringLiteral("biometricUnlockScreen"));
    logDiagnostic(QStringLiteral("[BIOMETRIC_UNLOCK] Ecran de verrouillage biométrique initialisé."));
    m_header =
        new StepHeader(QStringLiteral("biometricUnlock"), QStringLiteral("🔒"),
                       m_localisation.tr("ui.biometric_unlock_screen.application_verrouillee"),
                       m_localisation.tr("ui.biometric_unlock_screen.saisissez_le_mot_de_passe_de_session"));
    m_unlock = new AppButton(QStringLiteral("biometricUnlockButton"),
                             m_localisation.tr("ui.biometric_unlock_screen.deverrouiller"));
    m_accountPassword =
        new AppButton(QStringLiteral("biometricUnlockAccountPassword"),
                      m_localisation.tr("ui.biometric_unlock_screen.utiliser_le_mot_de_passe_du_compte"),
                      AppButton::Kind::text);
    m_message = roleLabel(QStringLiteral("biometricUnlockMessage"), QString(), "error", Qt::AlignHCenter);
    m_progress = new framework::CircularProgressIndicator(32);
    m_progress->setObjectName(QStringLiteral("biometricUnlockProgress"));
    auto* signOut =
        new AppButton(QStringLiteral("biometricUnlockSignOut"),
                      m_localisation.tr("ui.biometric_unlock_screen.se_deconnecter_changer_de_compte"),
                      AppButton::Kind::text);
    signOut->setStyleSheet(QStringLiteral("color: %1;").arg(framework::AppTheme::error.name()));

    auto* column = new framework::CentredColumn(440);
    QVBoxLayout* columnLayout = column->column();
    columnLayout->setSpacing(16);
    columnLayout->addWidget(m_header);
    columnLayout->addSpacing(12);
    columnLayout->addWidget(m_message);
    columnLayout->addWidget(m_unlock);
    columnLayout->addWidget(m_accountPassword, 0, Qt::AlignHCenter);
    columnLayout->addWidget(m_progress, 0, Qt::AlignHCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(column, 1);
    layout->addWidget(signOut, 0, Qt::AlignHCenter);
    layout->addSpacing(24);

    connect(m_unlock, &QPushButton::clicked, this,
            [this] { framework::startDetached(unlockWithBiometrics()); });
    connect(m_accountPassword, &QPushButton::clicked, this,
            [this] { framework::startDetached(unlockWithAccountPassword()); });
    connect(signOut, &QPushButton::clicked, this, [this] { framework::startDetached(this->signOut()); });
    // Gives the widgets their first visibility: no attempt has run yet, so the unlock button shows
    // while the message, the progress indicator and the account password button stay hidden.
    refresh();
}

void BiometricUnlockScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again; the flag keeps a later hide and show
    // from starting another verification unasked.
    if (!m_shown) {
        m_shown = true;
        // Once, right after the first frame.
        QTimer::singleShot(0, this, [this] { framework::startDetached(unlockWithBiometrics()); });
    }
}

// Check and set happen without a wait in between, so two quick clicks, or a click during the
// automatic first attempt, cannot both get true. Both unlock coroutines must begin here, because
// they share the one flag.
bool BiometricUnlockScreen::startAttempt() {
    if (m_authenticating) {
        return false;
    }
    m_authenticating = true;
    // Removes the reason left by the previous attempt, so that it cannot reappear if the new one
    // ends differently.
    m_message->clear();
    refresh();
    return true;
}

QCoro::Task<> BiometricUnlockScreen::unlockWithBiometrics() {
    if (!startAttempt()) {
        co_return;
    }
    // The screen can be destroyed while the coroutine is suspended. The guard is therefore made
    // before the first wait, and after each wait it is asked before any member is used.
    const framework::MountedGuard guard(this);
    // A reference held in the coroutine itself, so reaching the container later does not go
    // through the screen.
    framework::state::ProviderContainer& container = m_container;
    try {
        logDiagnostic(QStringLiteral("[BIOMETRIC_UNLOCK] Tentative d'authentification biométrique locale."));
        const auto localAuth = container.read(localAuthRepositoryProvider);
        const bool device = co_await localAuth->canUseBiometrics();
        if (!guard.mounted()) {
            co_return;
        }
        // Stored and shown before the verdict is awaited, so on a machine without local
        // verification the header already asks for the account's password while that check is
        // under way.
        m_deviceVerification = device;
        refresh();
        // Starts as refused, so the session stays locked unless one of the two branches below
        // produces verified.
        Verdict verdict = Verdict::refused;
        if (device) {
            verdict = co_await localAuth->authenticateWithBiometrics() ? Verdict::verified : Verdict::refused;
        } else {
            verdict = co_await PersonVerification::withAccountPassword(
                container, this, PersonVerification::Because::noDeviceVerification);
        }
        if (guard.mounted()) {
            // Passing device here means that only a failed local verification brings up the
            // separate account password button; a failed password check does not count as one.
            conclude(verdict, device);
        }
    } catch (const std::exception& error) {
        logDiagnostic(QStringLiteral("[BIOMETRIC_UNLOCK] Exception lors du déverrouillage: ") +
                      QString::fromUtf8(error.what()) + QLatin1Char('\n') + shell::currentStackTrace());
        // The log line above uses no member, so it is written even when the screen is gone; the
        // reset below needs the screen. Without that reset the buttons would stay hidden and
        // startAttempt() would turn down each new try.
        if (guard.mounted()) {
            m_authenticating = false;
            m_message->setText(m_localisation.tr(refusalKey(Verdict::refused)));
            refresh();
        }
    }
}

QCoro::Task<> BiometricUnlockScreen::unlockWithAccountPassword() {
    if (!startAttempt()) {
        co_return;
    }
    const framework::MountedGuard guard(this);
    const Verdict verdict = co_await PersonVerification::withAccountPassword(
        m_container, this, PersonVerification::Because::deviceVerificationFailed);
    if (guard.mounted()) {
        // False because the password was checked, not the device: a wrong password leaves
        // m_deviceFailed as it was.
        conclude(verdict, false);
    }
}

void BiometricUnlockScreen::conclude(Verdict verdict, bool byDevice) {
    if (verdict == Verdict::verified) {
        // Stays authenticating: the screen that shows this one replaces it.
        logDiagnostic(
            QStringLiteral("[BIOMETRIC_UNLOCK] Authentification réussie. Déverrouillage de l'application."));
        m_container.notifier(sessionUnlockedProvider).setState(true);
        return;
    }
    logDiagnostic(QStringLiteral("[BIOMETRIC_UNLOCK] Authentification échouée ou annulée."));
    // Once true it stays true for the life of the screen. For example, a refused local
    // verification sets it, and a wrong password afterwards computes true || false, so the account
    // password button remains on offer.
    m_deviceFailed = m_deviceFailed || byDevice;
    // The flag and the text must both be set before refresh(), which shows the message only when
    // no attempt is running and the text is not empty.
    m_authenticating = false;
    m_message->setText(m_localisation.tr(refusalKey(verdict)));
    refresh();
}

// Does not go through startAttempt(), and refresh() never hides its button, so the user can leave
// even while a verification is pending.
QCoro::Task<> BiometricUnlockScreen::signOut() {
    logDiagnostic(QStringLiteral("[BIOMETRIC_UNLOCK] Clic sur déconnexion. Réinitialisation."));
    co_await m_container.notifier(authControllerProvider).signOut();
}

void BiometricUnlockScreen::refresh() {
    // An empty optional does not equal false, so this is true only after the machine has been
    // asked and has said no. Before the first answer the header keeps the session password
    // wording.
    const bool withoutDevice = m_deviceVerification == false;
    m_header->text()->setText(
        withoutDevice ? m_localisation.tr("ui.biometric_unlock_screen.saisissez_le_mot_de_passe_du_compte")
                      : m_localisation.tr("ui.biometric_unlock_screen.saisissez_le_mot_de_passe_de_session"));
    m_unlock->setVisible(!m_authenticating);
    // The main button already asks for the account's password where the machine cannot verify its user.
    m_accountPassword->setVisible(!m_authenticating && m_deviceFailed && !withoutDevice);
    m_message->setVisible(!m_authenticating && !m_message->text().isEmpty());
    m_progress->setVisible(m_authenticating);
}

} // namespace quorvantis::auth

#include "moc_biometric_unlock_screen.cpp"
