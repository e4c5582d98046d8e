#include "biometric_unlock_screen.h"

#include "auth_providers.h"
#include "localisation/localisation_provider.h"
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

#include <QTimer>
#include <QVBoxLayout>

namespace quorvantis::auth {

using framework::AppButton;
using shell::logDiagnostic;

BiometricUnlockScreen::BiometricUnlockScreen(framework::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    setObjectName(QStringLiteral("biometricUnlockScreen"));
    const framework::Localisation& localisation = *container.read(framework::localisationProvider);
    logDiagnostic(QStringLiteral("[BIOMETRIC_UNLOCK] Ecran de verrouillage biométrique initialisé."));
    auto* header = new StepHeader(
        QStringLiteral("biometricUnlock"), QStringLiteral("🔒"),
        localisation.tr("ui.biometric_unlock_screen.application_verrouillee"),
        localisation.tr("ui.biometric_unlock_screen.veuillez_vous_authentifier_par_empreinte"));
    m_unlock = new AppButton(QStringLiteral("biometricUnlockButton"),
                             localisation.tr("ui.biometric_unlock_screen.deverrouiller"));
    m_progress = new framework::CircularProgressIndicator(32);
    m_progress->setObjectName(QStringLiteral("biometricUnlockProgress"));
    auto* signOut =
        new AppButton(QStringLiteral("biometricUnlockSignOut"),
                      localisation.tr("ui.biometric_unlock_screen.se_deconnecter_changer_de_compte"),
                      AppButton::Kind::text);
    signOut->setStyleSheet(QStringLiteral("color: %1;").arg(framework::AppTheme::error.name()));

    auto* column = new framework::CentredColumn(440);
    QVBoxLayout* columnLayout = column->column();
    columnLayout->setSpacing(16);
    columnLayout->addWidget(header);
    columnLayout->addSpacing(12);
    columnLayout->addWidget(m_unlock);
    columnLayout->addWidget(m_progress, 0, Qt::AlignHCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(column, 1);
    layout->addWidget(signOut, 0, Qt::AlignHCenter);
    layout->addSpacing(24);

    connect(m_unlock, &QPushButton::clicked, this,
            [this] { framework::startDetached(unlockWithBiometrics()); });
    connect(signOut, &QPushButton::clicked, this, [this] { framework::startDetached(this->signOut()); });
    refresh();
}

void BiometricUnlockScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        // Once, right after the first frame.
        QTimer::singleShot(0, this, [this] { framework::startDetached(unlockWithBiometrics()); });
    }
}

QCoro::Task<> BiometricUnlockScreen::unlockWithBiometrics() {
    if (m_authenticating) {
        co_return;
    }
    m_authenticating = true;
    refresh();
    const framework::MountedGuard guard(this);
    framework::state::ProviderContainer& container = m_container;
    try {
        logDiagnostic(QStringLiteral("[BIOMETRIC_UNLOCK] Tentative d'authentification biométrique locale."));
        const auto localAuth = container.read(localAuthRepositoryProvider);
        const bool passed = co_await localAuth->authenticateWithBiometrics();
        if (!guard.mounted()) {
            co_return;
        }
        if (passed) {
            // Stays authenticating: the screen that shows this one replaces it.
            logDiagnostic(QStringLiteral(
                "[BIOMETRIC_UNLOCK] Authentification réussie. Déverrouillage de l'application."));
            container.notifier(sessionUnlockedProvider).setState(true);
            co_return;
        }
        logDiagnostic(QStringLiteral("[BIOMETRIC_UNLOCK] Authentification échouée ou annulée."));
        m_authenticating = false;
        refresh();
    } catch (const std::exception& error) {
        logDiagnostic(QStringLiteral("[BIOMETRIC_UNLOCK] Exception lors du déverrouillage: ") +
                      QString::fromUtf8(error.what()) + QLatin1Char('\n') + shell::currentStackTrace());
        if (guard.mounted()) {
            m_authenticating = false;
            refresh();
        }
    }
}

QCoro::Task<> BiometricUnlockScreen::signOut() {
    logDiagnostic(QStringLiteral("[BIOMETRIC_UNLOCK] Clic sur déconnexion. Réinitialisation."));
    co_await m_container.notifier(authControllerProvider).signOut();
}

void BiometricUnlockScreen::refresh() {
    m_unlock->setVisible(!m_authenticating);
    m_progress->setVisible(m_authenticating);
}

} // namespace quorvantis::auth

#include "moc_biometric_unlock_screen.cpp"
