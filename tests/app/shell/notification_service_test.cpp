/*
 * Drives the notification service against a facility that records what it is asked to show or
 * throws on demand. Translation is replaced by a function that echoes the key and its arguments,
 * so the expected texts spell out which key and which title were used, whatever the language files
 * say. The service must be initialised before it shows anything, and each of its coroutines is run
 * to its end before the next starts, which keeps the recorded order fixed.
 */
#include "../../support/wait_until.h"
#include "errors/app_exception.h"
#include "shell/notifications/notification_service.h"

#include <gtest/gtest.h>

using quorvantis::shell::NotificationFacility;
using quorvantis::shell::NotificationService;
using AnchoringOutcome = quorvantis::shell::NotificationService::AnchoringOutcome;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// Stands in for the desktop's notifications. Both methods are coroutines because of their
// co_return, so an exception thrown inside is kept in the task and reaches whoever awaits it, not
// the caller that merely creates the task.
class RecordingFacility : public NotificationFacility {
public:
    QCoro::Task<> initialise() override {
        if (failInit) {
            throw quorvantis::framework::AppException("pas de démon");
        }
        co_return;
    }
    QCoro::Task<> show(QString title, QString body, QString channelName, QString) override {
        // The throw comes before the recording, so `shown` holds successful notices only.
        if (failShow) {
            throw quorvantis::framework::AppException("refusé");
        }
        shown << title + "|" + body + "|" + channelName;
        co_return;
    }
    bool failInit = false;
    bool failShow = false;
    QStringList shown;
};

// Appends each argument as {name=value}: a key with proofTitle "Devis" becomes
// key{proofTitle=Devis}, and a key without arguments stays bare. QVariantMap iterates in key
// order, so the text is the same on each run.
QString translate(const QString& key, const QVariantMap& arguments) {
    QString text = key;
    for (auto it = arguments.cbegin(); it != arguments.cend(); ++it) {
        text += "{" + it.key() + "=" + it.value().toString() + "}";
    }
    return text;
}

// Waits for a task from ordinary test code. If the task throws, `done` stays false and the
// assertion fails, so a passing run also shows that no exception came out. The wrapper is a named
// local because its captures live in the lambda object and must outlast the coroutine.
void run(QCoro::Task<> task) {
    bool done = false;
    auto wrapper = [&]() -> QCoro::Task<> {
        co_await std::move(task);
        done = true;
    };
    auto started = wrapper();
    ASSERT_TRUE(waitUntil([&] { return done; }));
}

TEST(NotificationService, DocumentNoticesOnlyInTheBackgroundAnchoringNoticesAlways) {
    RecordingFacility facility;
    bool foreground = true;
    // The foreground state is asked for through a callback holding a reference, so changing the
    // variable below takes effect without rebuilding the service.
    NotificationService service(facility, translate, [&] { return foreground; });
    run(service.initNotificationService());
    ASSERT_TRUE(service.notificationsReady());

    run(service.notifyDocumentResult(true, "Certificat"));
    run(service.notifyAnchoringResult(AnchoringOutcome::anchored, "Contrat"));
    foreground = false;
    run(service.notifyDocumentResult(false, "Rapport"));
    run(service.notifyAnchoringResult(AnchoringOutcome::failedDraftKept, "Devis"));

    // Four notices are requested and three appear: "Certificat" was a document notice sent in the
    // foreground, while "Contrat", sent at the same time, concerned an anchoring.
    EXPECT_EQ(facility.shown,
              (QStringList{"ui.notification_service.ancrage_termine|"
                           "ui.notification_service.est_ancre_sur_la_blockchain{proofTitle=Contrat}|"
                           "ui.notification_service.ancrage_blockchain",
                           "ui.notification_service.document_echec|"
                           "ui.notification_service.document_echec_corps{title=Rapport}|"
                           "ui.notification_service.canal_documents",
                           "ui.notification_service.ancrage_echoue|"
                           "ui.notification_service.une_erreur_est_survenue_un{proofTitle=Devis}|"
                           "ui.notification_service.ancrage_blockchain"}));
}

TEST(NotificationService, AFailedAnchoringSaysADraftWasKeptOnlyWhenOneWas) {
    const struct {
        const char* name;
        AnchoringOutcome outcome;
        const char* body;
    } cases[] = {
        {"a draft kept", AnchoringOutcome::failedDraftKept,
         "ui.notification_service.une_erreur_est_survenue_un"},
        {"nothing kept", AnchoringOutcome::failedNothingKept,
         "ui.notification_service.une_erreur_est_survenue_sans_brouillon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new facility for each case, so that the list holds exactly the one notice expected.
        RecordingFacility facility;
        NotificationService service(facility, translate, [] { return true; });
        run(service.initNotificationService());
        run(service.notifyAnchoringResult(c.outcome, "Devis"));
        EXPECT_EQ(facility.shown,
                  QStringList{QStringLiteral("ui.notification_service.ancrage_echoue|%1{proofTitle=Devis}|"
                                             "ui.notification_service.ancrage_blockchain")
                                  .arg(QLatin1String(c.body))});
    }
}

TEST(NotificationService, StaysSilentWhenInitialisationFailed) {
    RecordingFacility facility;
    facility.failInit = true;
    // The application counts as being in the background, so the silence expected below can come
    // only from the failed initialisation and not from the foreground rule.
    NotificationService service(facility, translate, [] { return false; });
    bool failed = false;
    // The exception is caught inside the coroutine because `run` would otherwise see it as a task
    // that did not finish. Catching it here also proves that the service passes the failure on to
    // its caller.
    auto init = [&]() -> QCoro::Task<> {
        try {
            co_await service.initNotificationService();
        } catch (const quorvantis::framework::AppException&) {
            failed = true;
        }
    };
    run(init());
    EXPECT_TRUE(failed);
    run(service.notifyAnchoringResult(AnchoringOutcome::anchored, "Contrat"));
    run(service.notifyDocumentResult(true, "Certificat"));
    EXPECT_TRUE(facility.shown.isEmpty());
}

TEST(NotificationService, AShowThatFailsIsPrintedAndNeverEscapes) {
    RecordingFacility facility;
    facility.failShow = true;
    // In the background, so that the document notice gets as far as the failing facility.
    NotificationService service(facility, translate, [] { return false; });
    run(service.initNotificationService());
    ::testing::internal::CaptureStdout();
    run(service.notifyDocumentResult(true, "Certificat"));
    run(service.notifyAnchoringResult(AnchoringOutcome::failedDraftKept, "Contrat"));
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("[NOTIFICATION] Notification de document impossible : refusé"), std::string::npos);
    EXPECT_NE(printed.find("[NOTIFICATION] Notification d'ancrage impossible : refusé"), std::string::npos);
}

} // namespace QV_UNIT_ID
} // namespace
