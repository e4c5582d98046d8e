/*
 * Runs the startup sequence against fake steps and checks what it logs, which steps it calls,
 * which screen it asks for and which outcome it returns. A test names the steps that are to fail,
 * run() or retry() builds a sequence from the fakes and waits for it, and the recorded calls, log
 * and errors are then compared. The fakes and the records live in one object per case, so results
 * carry over only where a test runs a start and then a retry on the same object.
 */
#include "../../support/await_task.h"
#include "errors/app_exception.h"
#include "platform/keyring_unavailable_error.h"
#include "shell/startup/startup_sequence.h"

#include <gtest/gtest.h>
#include <optional>
#include <set>

using quorvantis::framework::AppException;
using quorvantis::framework::KeyringUnavailableError;
using quorvantis::shell::StartupSequence;
using quorvantis::shell::StartupSteps;
using quorvantis::testing::awaitTask;

namespace {
namespace QV_UNIT_ID {

// Steps that succeed unless named in failing (or in keyringLocked, as the key step fails when the
// keyring is locked); every call is recorded.
struct FakeStart {
    // Holds the names that the fakes pass to step(). A name that matches no step makes nothing
    // fail.
    std::set<std::string> failing;
    std::set<std::string> keyringLocked;
    QStringList calls;
    QStringList log;
    QString shownError;
    // Kept apart from shownError because the two storage screens differ: an empty string means
    // that the screen in question was not asked for.
    QString shownKeyringError;
    std::optional<StartupSteps::FatalStep> failedStep;
    QString shownFailure;

    QCoro::Task<> step(const char* name) {
        // Recorded before any failure is thrown, so the last entry names the step that failed when
        // the start stops there.
        calls << name;
        // Looked at first, so a step named in both sets fails as a locked keyring. The exception
        // is thrown inside a coroutine and therefore reaches the sequence when it awaits the task.
        if (keyringLocked.count(name) != 0) {
            throw KeyringUnavailableError(QStringLiteral("trousseau verrouillé pendant ") + name);
        }
        if (failing.count(name) != 0) {
            throw AppException(QStringLiteral("échec de ") + name);
        }
        co_return;
    }

    StartupSteps steps() {
        // The callbacks capture this object by pointer, so it must stay in place for as long as a
        // sequence made from them is running.
        StartupSteps s;
        s.installCrashHandlers = [this] {
            calls << "crashHandlers";
        };
        s.initLocalisation = [this] {
            return step("localisation");
        };
        s.loadEnvironment = [this] {
            return step("environment");
        };
        s.initEmptyEnvironment = [this] {
            return step("emptyEnvironment");
        };
        s.initBackend = [this] {
            return step("backend");
        };
        s.initRemoteConfig = [this] {
            return step("remoteConfig");
        };
        s.activateAppCheck = [this] {
            return step("appCheck");
        };
        s.initLocalStore = [this] {
            return step("localStore");
        };
        // A coroutine of its own because it has to return a value. When the awaited step throws,
        // the key is never returned and the exception passes on to the sequence.
        s.loadOrCreateBoxKey = [this]() -> QCoro::Task<QByteArray> {
            co_await step("boxKey");
            co_return QByteArray(32, '\x01');
        };
        s.openBox = [this](QByteArray key) -> QCoro::Task<> {
            // The length shows that the key from the previous step is the one handed on: 32 bytes,
            // as made above.
            EXPECT_EQ(key.size(), 32);
            co_await step("openBox");
        };
        s.initNotifications = [this] {
            return step("notifications");
        };
        s.showInterface = [this] {
            calls << "showInterface";
            // Throws straight from an ordinary function, not through a task. Its message is only
            // "interface", which is why the expected log line for this step lacks the prefix of
            // the others.
            if (failing.count("showInterface") != 0) {
                throw AppException("interface");
            }
        };
        // The second argument is ignored here and in the keyring callback; the tests compare only
        // the error text.
        s.showStorageError = [this](const QString& error, const QString&) {
            shownError = error;
        };
        s.showKeyringUnavailable = [this](const QString& error, const QString&) {
            shownKeyringError = error;
        };
        s.showStartupFailure = [this](StartupSteps::FatalStep step, const QString& error) {
            failedStep = step;
            shownFailure = error;
        };
        return s;
    }

    StartupSequence::Outcome run() {
        // Only the first line of each entry is kept, so further lines after a line break do not
        // take part in the comparisons.
        StartupSequence sequence(steps(), [this](const QString& line) { log << line.section('\n', 0, 0); });
        // Waits for the end of the run before returning, which keeps the local sequence alive
        // while its coroutine is in progress.
        return awaitTask(sequence.run());
    }
    // The keyring screen's retry, with a sequence of its own as the module makes it.
    StartupSequence::Outcome retry() {
        // A new sequence over the same records: nothing is carried from the first run inside the
        // sequence itself, only in this object.
        StartupSequence sequence(steps(), [this](const QString& line) { log << line.section('\n', 0, 0); });
        return awaitTask(sequence.retryFromBoxKey());
    }
};

// The complete log of a start without failures, compared entry by entry, so a change in wording or
// order fails the test. The retry test compares against the tail of the same list, which keeps the
// two in step.
const QStringList kFullStart = {
    "[STARTUP] 1. Liaison de l'interface Qt & DiagnosticLogger prêts.",
    "[STARTUP] 2. Gestionnaires de crash globaux enregistrés.",
    "[STARTUP] 3. i18n initialisé.",
    "[STARTUP] 4. Début du chargement du fichier .env.",
    "[STARTUP] 4a. Fichier .env chargé avec succès.",
    "[STARTUP] 5. Début de l'initialisation Firebase.",
    "[STARTUP] 5a. Firebase initialisé avec succès.",
    "[STARTUP] 6. Configuration de Firebase Remote Config.",
    "[STARTUP] 6a. Firebase Remote Config activé avec succès.",
    "[STARTUP] 7. Activation de Firebase App Check.",
    "[STARTUP] 7a. Firebase App Check activé ou ignoré de façon sécurisée.",
    "[STARTUP] 8. Initialisation explicite du fournisseur de connexion externe.",
    "[STARTUP] 8a. Initialisation ignorée sur les plateformes de bureau (non prise en charge).",
    "[STARTUP] 9. Initialisation du stockage local dans le dossier des documents.",
    "[STARTUP] 9a. Stockage local prêt.",
    "[STARTUP] 10. Accès au trousseau de la plateforme via le stockage sécurisé.",
    "[STARTUP] 10a. Clé de chiffrement Keychain résolue avec succès.",
    "[STARTUP] 11. Ouverture de la base chiffrée.",
    "[STARTUP] 11a. Base chiffrée ouverte.",
    "[STARTUP] 11b. NotificationService initialisé.",
    "[STARTUP] 12. Lancement final de l'UI de l'application.",
    "[STARTUP] 13. Appel de lancement de l'interface terminé.",
};

TEST(StartupSequence, LogsEveryStepInOrderAndShowsTheInterface) {
    FakeStart start;
    EXPECT_EQ(start.run(), StartupSequence::Outcome::started);
    EXPECT_EQ(start.log, kFullStart);
    // The interface must come after every other step, so nothing may be called once it is shown.
    EXPECT_EQ(start.calls.last(), "showInterface");
}

// Which failures end the start (and are shown as such), which are only logged, and which lead to the
// storage-error screen.
TEST(StartupSequence, SortsEachFailureIntoItsClass) {
    using FatalStep = StartupSteps::FatalStep;
    // One row per failing step. A fatal step abandons the start and stops there, an optional one
    // is logged and the start goes on to the interface, and a storage step ends on the storage
    // error screen.
    struct Case {
        const char* failing;
        StartupSequence::Outcome outcome;
        const char* line;     // the line the failure logs
        const char* lastCall; // the last step that ran
        // Set only for the two steps that abandon the start; the other rows rely on the empty
        // default, which says that the failure screen must not be asked for.
        std::optional<FatalStep> shownStep = std::nullopt;
    } cases[] = {
        {"localisation", StartupSequence::Outcome::abandoned,
         "Échec d'initialisation d'i18n: échec de localisation", "localisation", FatalStep::localisation},
        {"backend", StartupSequence::Outcome::abandoned,
         "CRITICAL: Échec d'initialisation de Firebase: échec de backend", "backend", FatalStep::backend},
        {"remoteConfig", StartupSequence::Outcome::started,
         "Échec d'initialisation de Remote Config (Non bloquant): échec de remoteConfig", "showInterface"},
        {"appCheck", StartupSequence::Outcome::started,
         "Échec inattendu lors de l'activation de Firebase App Check (Non bloquant): échec de appCheck",
         "showInterface"},
        {"notifications", StartupSequence::Outcome::started,
         "[STARTUP] 11b. NotificationService init échoué (non bloquant): échec de notifications",
         "showInterface"},
        {"localStore", StartupSequence::Outcome::storageError, "CRITICAL STARTUP ERROR: échec de localStore",
         "localStore"},
        {"boxKey", StartupSequence::Outcome::storageError, "CRITICAL STARTUP ERROR: échec de boxKey",
         "boxKey"},
        {"openBox", StartupSequence::Outcome::storageError, "CRITICAL STARTUP ERROR: échec de openBox",
         "openBox"},
        {"showInterface", StartupSequence::Outcome::storageError, "CRITICAL STARTUP ERROR: interface",
         "showInterface"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        // A fresh object per case, so that no call, line or error of an earlier row can satisfy a
        // later one.
        FakeStart start;
        start.failing = {c.failing};
        EXPECT_EQ(start.run(), c.outcome);
        // Looks for the one line and not the whole log, since how many lines surround it depends
        // on where the failure falls.
        EXPECT_TRUE(start.log.contains(c.line)) << start.log.join('\n').toStdString();
        EXPECT_EQ(start.calls.last(), c.lastCall);
        // Holds in both directions: the storage error screen must appear for that outcome and must
        // stay away for the others.
        EXPECT_EQ(!start.shownError.isEmpty(), c.outcome == StartupSequence::Outcome::storageError);
        EXPECT_EQ(start.failedStep, c.shownStep);
        // For "backend" the expected text is "échec de backend". Where the step is not fatal, the
        // text must still be empty.
        EXPECT_EQ(start.shownFailure, c.shownStep ? QStringLiteral("échec de ") + c.failing : QString());
    }
}

// A locked or missing keyring is a storage failure of its own: logged like the others, but shown on the
// keyring screen, never on the one that offers the reset.
TEST(StartupSequence, ALockedKeyringShowsTheKeyringScreenNotTheReset) {
    // The keyring can fail while the key is fetched or while the box is opened, and both must lead
    // to the same screen.
    for (const char* step : {"boxKey", "openBox"}) {
        SCOPED_TRACE(step);
        FakeStart start;
        start.keyringLocked = {step};
        EXPECT_EQ(start.run(), StartupSequence::Outcome::storageError);
        const QString expected = QStringLiteral("trousseau verrouillé pendant ") + step;
        EXPECT_EQ(start.shownKeyringError, expected);
        // The outcome is the same as for a damaged store, so only the recorded errors tell the two
        // screens apart.
        EXPECT_TRUE(start.shownError.isEmpty());
        EXPECT_TRUE(start.log.contains("CRITICAL STARTUP ERROR: " + expected))
            << start.log.join('\n').toStdString();
        EXPECT_FALSE(start.calls.contains("showInterface"));
    }
}

// The retry runs the key step and everything after it once more, under the same guard: it ends on the
// interface, on the keyring screen again, or on the reset screen when the store turns out damaged.
TEST(StartupSequence, TheRetryRunsTheKeyStepAgainAndEndsWhereThatLeads) {
    struct Case {
        const char* name;
        // The faults in force during the retry. The first run has the key step locked in every
        // case.
        std::set<std::string> keyringLocked;
        std::set<std::string> failing;
        StartupSequence::Outcome outcome;
        bool keyringScreen;
        bool resetScreen;
    } cases[] = {
        {"keyring open", {}, {}, StartupSequence::Outcome::started, false, false},
        {"keyring still locked", {"boxKey"}, {}, StartupSequence::Outcome::storageError, true, false},
        {"damaged store", {}, {"openBox"}, StartupSequence::Outcome::storageError, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeStart start;
        start.keyringLocked = {"boxKey"};
        ASSERT_EQ(start.run(), StartupSequence::Outcome::storageError);
        start.keyringLocked = c.keyringLocked;
        start.failing = c.failing;
        // Cleared so that the checks below see only what the retry did. shownError needs no
        // clearing, since a locked keyring does not set it in the first run.
        start.calls.clear();
        start.log.clear();
        start.shownKeyringError.clear();

        EXPECT_EQ(start.retry(), c.outcome);
        // The first recorded call settles where the retry began: starting from the top would have
        // put an earlier step here.
        EXPECT_EQ(start.calls.first(), "boxKey") << "the earlier steps do not run again";
        EXPECT_EQ(start.calls.contains("showInterface"), c.outcome == StartupSequence::Outcome::started);
        EXPECT_EQ(!start.shownKeyringError.isEmpty(), c.keyringScreen);
        EXPECT_EQ(!start.shownError.isEmpty(), c.resetScreen);
        if (c.outcome == StartupSequence::Outcome::started) {
            // A successful retry logs the end of a full start. The entry for step 10 has index 15
            // of 22, so the expected log is the last seven entries, from step 10 to step 13.
            EXPECT_EQ(start.log,
                      kFullStart.mid(kFullStart.indexOf(
                          "[STARTUP] 10. Accès au trousseau de la plateforme via le stockage sécurisé.")));
        }
    }
}

TEST(StartupSequence, AMissingEnvironmentFileFallsBackToAnEmptyOne) {
    // The same missing file is tried twice: once with a working fallback and once with the
    // fallback failing as well.
    for (const bool emptyFails : {false, true}) {
        SCOPED_TRACE(emptyFails);
        FakeStart start;
        start.failing = {"environment"};
        if (emptyFails) {
            start.failing.insert("emptyEnvironment");
        }
        // Neither failure stops the start, so the outcome is the same in both rounds.
        EXPECT_EQ(start.run(), StartupSequence::Outcome::started);
        EXPECT_TRUE(
            start.log.contains("[STARTUP] 4b. Fichier .env absent ou illisible (Non bloquant). Tentative "
                               "d'initialisation vide."));
        // Exactly one of these two lines is expected in each round: success when the empty
        // environment works, the error with its cause when it does not.
        EXPECT_EQ(start.log.contains("[STARTUP] 4c. Environnement initialisé avec placeholder avec succès."),
                  !emptyFails);
        EXPECT_EQ(
            start.log.contains("Échec critique d'initialisation de Environnement: échec de emptyEnvironment"),
            emptyFails);
    }
}

} // namespace QV_UNIT_ID
} // namespace
