/*
 * Runs the application's start as a chain of awaited steps and decides after a failure whether to
 * go on, stop or show an error. run passes through three groups: a first one that can abandon the
 * start, a tolerated one whose failures are only logged, and the storage steps, whose exceptions
 * runGuarded turns into an error screen and an outcome. retryFromBoxKey repeats just the tail of
 * that chain through the same guard. The steps themselves are callbacks in m_steps. The coroutines
 * use the members after each suspension, so the object must outlive its running tasks.
 */
#include "shell/startup/startup_sequence.h"

#include "platform/keyring_unavailable_error.h"
#include "shell/startup/stack_trace.h"

namespace quorvantis::shell {

namespace {

constexpr char kLocalisationLayer[] = "i18n";
constexpr char kEnvironmentFacility[] = "Environnement";

QString describeFailure(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

} // namespace

StartupSequence::StartupSequence(StartupSteps steps, Log log)
    : m_steps(std::move(steps))
    , m_log(std::move(log)) {}

QCoro::Task<StartupSequence::Outcome> StartupSequence::run() {
    m_log(QStringLiteral("[STARTUP] 1. Liaison de l'interface Qt & DiagnosticLogger prêts."));
    // Comes before the other steps, so that the handlers are in place while they run.
    m_steps.installCrashHandlers();
    m_log(QStringLiteral("[STARTUP] 2. Gestionnaires de crash globaux enregistrés."));
    // Awaited into a local: GCC 12 can resume a destroyed frame when co_await sits in a condition.
    const bool fatalStepsDone = co_await runFatalSteps();
    if (!fatalStepsDone) {
        co_return Outcome::abandoned;
    }
    co_await runToleratedSteps();
    co_return co_await runGuarded(&StartupSequence::runStorageGuardedSteps);
}

QCoro::Task<StartupSequence::Outcome> StartupSequence::retryFromBoxKey() {
    // Step 9 is not repeated: the retry begins at the box key, with the same error handling as the
    // first run.
    co_return co_await runGuarded(&StartupSequence::runBoxKeyAndInterfaceSteps);
}

QCoro::Task<StartupSequence::Outcome> StartupSequence::runGuarded(QCoro::Task<> (StartupSequence::*steps)()) {
    QString failure;
    bool keyringUnavailable = false;
    try {
        co_await (this->*steps)();
    } catch (const framework::KeyringUnavailableError& error) {
        failure = describeFailure(error);
        keyringUnavailable = true;
    } catch (const std::exception& error) {
        failure = describeFailure(error);
    }
    // A null string means no exception; an error with an empty text is not null and still counts
    // as a failure.
    if (failure.isNull()) {
        co_return Outcome::started;
    }
    const QString stack = currentStackTrace();
    m_log(QStringLiteral("CRITICAL STARTUP ERROR: ") + failure + QStringLiteral("\nStack trace:\n") + stack);
    if (keyringUnavailable) {
        m_steps.showKeyringUnavailable(failure, stack);
    } else {
        m_steps.showStorageError(failure, stack);
    }
    co_return Outcome::storageError;
}

QCoro::Task<bool> StartupSequence::runFatalSteps() {
    QString failure;
    try {
        co_await m_steps.initLocalisation();
    } catch (const std::exception& error) {
        failure = describeFailure(error);
    }
    if (!failure.isNull()) {
        // The arguments are put in by one call, in a single pass, so a %1 inside the error's text
        // is left alone.
        m_log(QStringLiteral("Échec d'initialisation d'%1: %2\n%3")
                  .arg(kLocalisationLayer, failure, currentStackTrace()));
        // run shows nothing itself for an abandoned start, so the screen must be requested before
        // returning false.
        m_steps.showStartupFailure(StartupSteps::FatalStep::localisation, failure);
        co_return false;
    }
    m_log(QStringLiteral("[STARTUP] 3. %1 initialisé.").arg(kLocalisationLayer));

    m_log(QStringLiteral("[STARTUP] 4. Début du chargement du fichier .env."));
    // The handler only clears this flag, because C++ does not allow co_await inside a catch block
    // and the fallback has to be awaited.
    bool loaded = true;
    try {
        co_await m_steps.loadEnvironment();
    } catch (const std::exception&) {
        // An absent or unreadable file is expected on some installations: the empty environment follows.
        loaded = false;
    }
    if (loaded) {
        m_log(QStringLiteral("[STARTUP] 4a. Fichier .env chargé avec succès."));
    } else {
        m_log(QStringLiteral("[STARTUP] 4b. Fichier .env absent ou illisible (Non bloquant). Tentative "
                             "d'initialisation vide."));
        try {
            co_await m_steps.initEmptyEnvironment();
        } catch (const std::exception& error) {
            failure = describeFailure(error);
        }
        if (failure.isNull()) {
            m_log(QStringLiteral("[STARTUP] 4c. %1 initialisé avec placeholder avec succès.")
                      .arg(kEnvironmentFacility));
        } else {
            m_log(QStringLiteral("Échec critique d'initialisation de %1: %2\n%3")
                      .arg(kEnvironmentFacility, failure, currentStackTrace()));
            // failure is reused for the backend below: left set, it would make a successful step 5
            // abandon the start.
            failure = QString();
        }
    }

    m_log(QStringLiteral("[STARTUP] 5. Début de l'initialisation Firebase."));
    try {
        co_await m_steps.initBackend();
    } catch (const std::exception& error) {
        failure = describeFailure(error);
    }
    if (!failure.isNull()) {
        m_log(QStringLiteral("CRITICAL: Échec d'initialisation de Firebase: ") + failure + QLatin1Char('\n') +
              currentStackTrace());
        m_steps.showStartupFailure(StartupSteps::FatalStep::backend, failure);
        co_return false;
    }
    m_log(QStringLiteral("[STARTUP] 5a. Firebase initialisé avec succès."));
    co_return true;
}

QCoro::Task<> StartupSequence::runToleratedSteps() {
    m_log(QStringLiteral("[STARTUP] 6. Configuration de Firebase Remote Config."));
    QString failure;
    try {
        co_await m_steps.initRemoteConfig();
    } catch (const std::exception& error) {
        failure = describeFailure(error);
    }
    if (failure.isNull()) {
        m_log(QStringLiteral("[STARTUP] 6a. Firebase Remote Config activé avec succès."));
    } else {
        m_log(QStringLiteral("Échec d'initialisation de Remote Config (Non bloquant): ") + failure +
              QLatin1Char('\n') + currentStackTrace());
        // Cleared so that a Remote Config error is not reported again as one of App Check.
        failure = QString();
    }

    m_log(QStringLiteral("[STARTUP] 7. Activation de Firebase App Check."));
    try {
        co_await m_steps.activateAppCheck();
    } catch (const std::exception& error) {
        failure = describeFailure(error);
    }
    if (failure.isNull()) {
        m_log(QStringLiteral("[STARTUP] 7a. Firebase App Check activé ou ignoré de façon sécurisée."));
    } else {
        m_log(QStringLiteral("Échec inattendu lors de l'activation de Firebase App Check (Non bloquant): ") +
              failure + QLatin1Char('\n') + currentStackTrace());
    }
}

QCoro::Task<> StartupSequence::runStorageGuardedSteps() {
    m_log(QStringLiteral("[STARTUP] 8. Initialisation explicite du fournisseur de connexion externe."));
    m_log(QStringLiteral(
        "[STARTUP] 8a. Initialisation ignorée sur les plateformes de bureau (non prise en charge)."));

    m_log(QStringLiteral("[STARTUP] 9. Initialisation du stockage local dans le dossier des documents."));
    // Exceptions are left to runGuarded: if the store fails, neither the key nor the box is
    // touched.
    co_await m_steps.initLocalStore();
    m_log(QStringLiteral("[STARTUP] 9a. Stockage local prêt."));
    co_await runBoxKeyAndInterfaceSteps();
}

QCoro::Task<> StartupSequence::runBoxKeyAndInterfaceSteps() {
    m_log(QStringLiteral("[STARTUP] 10. Accès au trousseau de la plateforme via le stockage sécurisé."));
    // The box cannot be opened without the key, so an exception here skips openBox and goes
    // straight to runGuarded.
    const QByteArray key = co_await m_steps.loadOrCreateBoxKey();
    m_log(QStringLiteral("[STARTUP] 10a. Clé de chiffrement Keychain résolue avec succès."));

    m_log(QStringLiteral("[STARTUP] 11. Ouverture de la base chiffrée."));
    co_await m_steps.openBox(key);
    m_log(QStringLiteral("[STARTUP] 11a. Base chiffrée ouverte."));

    QString failure;
    // Caught here because the box is already open: passed on to runGuarded, a notification error
    // would be shown as a storage error.
    try {
        co_await m_steps.initNotifications();
    } catch (const std::exception& error) {
        failure = describeFailure(error);
    }
    m_log(failure.isNull()
              ? QStringLiteral("[STARTUP] 11b. NotificationService initialisé.")
              : QStringLiteral("[STARTUP] 11b. NotificationService init échoué (non bloquant): ") + failure);

    m_log(QStringLiteral("[STARTUP] 12. Lancement final de l'UI de l'application."));
    // Still inside the guard, so a std::exception thrown while showing the interface also ends in
    // the storageError outcome.
    m_steps.showInterface();
    m_log(QStringLiteral("[STARTUP] 13. Appel de lancement de l'interface terminé."));
}

} // namespace quorvantis::shell
