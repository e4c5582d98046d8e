/*
 * Drives the notifier behind the capture screen through its phases: audit, page captures,
 * finalisation, and the error state. The fixture builds a provider scope in which the audit asks a
 * local test backend for the time and the address, and in which files go to temporary folders.
 * Tests call the notifier, wait for its task, and compare the state read from the same scope. What
 * the state keeps matters as much as what it changes: a refused capture must leave it equal to the
 * copy taken before, and a message stays after a retry. A last test covers copyWith on its own.
 */
#include "../../support/await_task.h"
#include "../../support/in_memory_secure_box_store.h"
#include "backend_client.h"
#include "errors/format_error.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "network_stand_in.h"
#include "state/provider_container.h"
#include "web_capture/capture_session_providers.h"
#include "web_capture/models/web_constat_time.h"
#include "web_capture/services/operating_system_name.h"
#include "web_capture/web_capture_providers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {
namespace QV_UNIT_ID {

using quorvantis::framework::Localisation;
using quorvantis::framework::state::ProviderContainer;
using quorvantis::framework::state::ProviderOverride;
using quorvantis::testing::awaitTask;
using quorvantis::testing::BackendClient;
using quorvantis::testing::ipFault;
using quorvantis::testing::withSntp;
using namespace quorvantis::web_capture;
using namespace std::chrono_literals;

// A root scope whose capture state audits against the stand-in (its SNTP and IP echo) and keeps its
// screenshots in a folder of the test's, with French texts.
class CaptureSessionRig : public ::testing::Test {
protected:
    BackendClient backend{withSntp()};
    QTemporaryDir folder;
    QTemporaryDir settings;
    // The language setting goes into a temporary folder, so the texts do not depend on a setting
    // left by somebody using the application.
    Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                              settings.filePath(QStringLiteral("language.json"))};
    QStringList logged;
    // What the finalisation's pauses saw: the step's text and progress, and how long each asked for.
    struct Pause {
        // Copied at the moment of the pause. The notifier goes on changing its state, so a
        // reference would show only the last step.
        QString statusText;
        double progress;
        WebConstatPhase phase;
        std::chrono::milliseconds duration;
    };
    std::vector<Pause> pauses;
    // Declared last and so destroyed first. The providers inside hold pointers to the localisation
    // and to this fixture, which must still exist while the scope is taken down.
    std::unique_ptr<ProviderContainer> scope;

    void SetUp() override {
        localisation.initialise();
        const auto log = [this](const QString& line) {
            logged.append(line);
        };
        // Both checks are directed at the local backend, and the clock check gives up after 300
        // ms. Tests that need a failed check rely on this short limit.
        auto audit = std::make_shared<EnvironmentAudit>(
            std::make_shared<quorvantis::framework::HttpClient>(),
            EnvironmentAudit::Settings{
                QUrl(QString::fromStdString(backend.server->origin()) + "/ip?format=json"),
                {QStringLiteral("127.0.0.1"), static_cast<quint16>(backend.server->sntpPort())},
                300ms},
            std::chrono::system_clock::now, log);
        // Shares the documents folder with the capture service created below. Tests look there for
        // screenshots, or block it to make writing fail.
        auto pages = std::make_shared<PageCaptureService>(folder.filePath(QStringLiteral("documents")),
                                                          std::chrono::system_clock::now, log);
        std::vector<ProviderOverride> overrides;
        overrides.push_back(quorvantis::framework::localisationProvider.overrideWithValue(&localisation));
        overrides.push_back(environmentAuditProvider.overrideWithValue(audit));
        overrides.push_back(pageCaptureServiceProvider.overrideWithValue(pages));
        overrides.push_back(webConstatServiceProvider.overrideWithValue(std::make_shared<WebConstatService>(
            WebConstatService::Parts{.store = std::make_shared<quorvantis::testing::InMemorySecureBoxStore>(),
                                     .signedInUid = [] { return std::optional<QString>(); },
                                     .documentsFolder = folder.filePath(QStringLiteral("documents")),
                                     .console = log,
                                     .clock = [] { return QDateTime::currentDateTimeUtc(); },
                                     .localisation = &localisation})));
        // The notifier receives its pause as a function. This one records what the screen would
        // show at that moment and returns at once, so tests see every step without waiting.
        overrides.push_back(webConstatProvider.overrideWith([this] {
            return std::make_shared<WebConstatNotifier>(
                [this](std::chrono::milliseconds duration) -> QCoro::Task<> {
                    // Reads the state through the scope. That is possible because a pause only
                    // runs once a test has called finalize(), long after SetUp() has assigned the
                    // scope.
                    const WebConstatState& now = state();
                    pauses.push_back({now.statusText, now.progress, now.phase, duration});
                    co_return;
                });
        }));
        scope = std::make_unique<ProviderContainer>(std::move(overrides));
    }

    WebConstatNotifier& notifier() { return scope->notifier(webConstatProvider); }
    // Returns a reference into the current state. A test that wants to compare before and after
    // takes a copy first.
    const WebConstatState& state() { return scope->read(webConstatProvider); }
};

TEST_F(CaptureSessionRig, AnAuditThatSucceedsMovesOnToThePagesWithTheStandInsMeasures) {
    ASSERT_EQ(backend.put("/control/sntp", {{"offsetMs", 1500}}).status, 200);
    EXPECT_EQ(state().phase, WebConstatPhase::initial);
    // One millisecond of slack, so that rounding to whole milliseconds cannot make the capture
    // time look earlier than the start.
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    QElapsedTimer audit;
    audit.start();
    awaitTask(notifier().runAudit());
    // The time the audit took sets how far the measured offset may lie from 1500, so a slow
    // machine does not fail the test.
    const double tolerance = quorvantis::testing::offsetTolerance(audit);
    ASSERT_EQ(state().phase, WebConstatPhase::navigating);
    ASSERT_TRUE(state().auditReport.has_value());
    const WebConstatAuditReport& report = *state().auditReport;
    EXPECT_NEAR(static_cast<double>(report.ntpOffsetMs), 1500.0, tolerance);
    EXPECT_EQ(report.ipAddress, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(report.osInfo.startsWith(QStringLiteral("linux ")));
    // What was asked, for the report to name.
    EXPECT_EQ(report.ipLookupUrl, QString::fromStdString(backend.server->origin()) + QStringLiteral("/ip"));
    EXPECT_EQ(report.ntpServer, QStringLiteral("127.0.0.1:%1").arg(backend.server->sntpPort()));
    EXPECT_EQ(report.proxyMethod, QStringLiteral("env+system"));
    // The name depends on the machine that runs the tests, so the expected source is asked of the
    // same function instead of being written down.
    EXPECT_EQ(report.osSource, OperatingSystemName::ofMachine().source);
    const auto capturedAt = parseWebConstatTime(report.capturedAt);
    ASSERT_TRUE(capturedAt.has_value()) << report.capturedAt.toStdString();
    EXPECT_GE(*capturedAt, before);
    EXPECT_TRUE(report.capturedAt.endsWith(QLatin1Char('Z')));
}

// The checks run side by side, and a failed one does not cut the others short. The error phase is
// entered only after all have ended. Continuing by hand changes the phase and leaves the message
// in place.
TEST_F(CaptureSessionRig, AClockCheckThatFailsEndsInTheErrorAfterTheOtherChecksAndRetryKeepsTheMessage) {
    ASSERT_EQ(backend.put("/control/sntp", {{"silent", true}}).status, 200);
    // The address check answers well after the clock check has given up.
    backend.server->faults().add(ipFault(0, 1000, "", ""));
    // The clock check gives up after 300 ms while the address takes about a second, so this wait
    // outlasts the failure itself.
    awaitTask(notifier().runAudit());
    EXPECT_EQ(state().phase, WebConstatPhase::error);
    EXPECT_EQ(state().errorMessage, localisation.tr("web_constat.audit.ntp_failed"));
    EXPECT_FALSE(state().auditReport.has_value());
    EXPECT_EQ(backend.server->requests().to("/ip").size(), 1U) << "the failure waited for the address check";

    // The user may go on to the pages without a report. The absent report and the old message both
    // stay in the state.
    notifier().continueToNavigation();
    EXPECT_EQ(state().phase, WebConstatPhase::navigating);
    EXPECT_EQ(state().errorMessage, localisation.tr("web_constat.audit.ntp_failed"));

    // A later audit that works keeps the old message too; only the phase tells.
    ASSERT_EQ(backend.put("/control/sntp", nlohmann::json::object()).status, 200);
    awaitTask(notifier().runAudit());
    EXPECT_EQ(state().phase, WebConstatPhase::navigating);
    EXPECT_TRUE(state().auditReport.has_value());
    EXPECT_EQ(state().errorMessage, localisation.tr("web_constat.audit.ntp_failed"));
}

TEST_F(CaptureSessionRig, RecordsEachPageWithItsOwnScreenshotFileAndBytes) {
    const QString page = QStringLiteral("http://localhost:%1/page").arg(backend.port);
    // The lengths are counted by hand: one byte for \x89, then nine characters, and ten in the
    // second. The two contents differ so that a mix-up between files would show.
    const QByteArray first("\x89PNG first", 10);
    const QByteArray second("\x89PNG second", 11);
    awaitTask(notifier().addCapture(QStringLiteral("<html>un</html>"), first, page));
    // The same page again, straight after the first. The two screenshots must not share a file
    // name, or the second would overwrite the first. An empty HTML source is accepted as it is.
    awaitTask(notifier().addCapture(QString(), second, page));
    awaitTask(notifier().addCapture(QStringLiteral("<p>local</p>"), "local",
                                    QStringLiteral("file:///tmp/page.html")));

    const WebConstatState& s = state();
    ASSERT_EQ(s.captures.size(), 3U);
    ASSERT_EQ(s.screenshots.size(), 3U);
    EXPECT_EQ(s.phase, WebConstatPhase::initial) << "a capture leaves the phase as it is";
    EXPECT_EQ(s.captures[0].url, page);
    EXPECT_EQ(s.captures[0].htmlSource, QStringLiteral("<html>un</html>"));
    EXPECT_EQ(s.captures[1].htmlSource, QString());
    EXPECT_NE(s.captures[0].dnsResult, QStringLiteral("N/A"));
    // Checks only that the loopback address is in the text, since localhost may resolve to other
    // addresses as well.
    EXPECT_TRUE(s.captures[0].dnsResult.contains(QStringLiteral("127.0.0.1")))
        << s.captures[0].dnsResult.toStdString();
    EXPECT_NE(s.captures[0].screenshotPath, s.captures[1].screenshotPath);
    EXPECT_TRUE(
        QFileInfo(s.captures[0].screenshotPath).fileName().endsWith(QStringLiteral("_localhost.png")));
    // A file address has no host, so there is nothing to look up, and the host part of the file
    // name stays empty: "_.png".
    EXPECT_EQ(s.captures[2].dnsResult, QStringLiteral("N/A"));
    EXPECT_TRUE(QFileInfo(s.captures[2].screenshotPath).fileName().endsWith(QStringLiteral("_.png")));
    const QByteArray expected[] = {first, second, "local"};
    // Each picture is held twice, as bytes in the state and as a file. Both are compared with the
    // original, which also shows that captures and screenshots keep the same order.
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.screenshots[i], expected[i]);
        QFile file(s.captures[i].screenshotPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), expected[i]);
        EXPECT_TRUE(parseWebConstatTime(s.captures[i].capturedAt).has_value());
    }
}

TEST_F(CaptureSessionRig, APageThatCannotBeRecordedLeavesTheStateAsItWas) {
    awaitTask(notifier().addCapture(QString(), "png", QStringLiteral("file:///tmp/page.html")));
    // A copy, not a reference, so it still holds the earlier state after the failed attempts.
    const WebConstatState before = state();
    EXPECT_THROW(awaitTask(notifier().addCapture(QString(), "png", QStringLiteral("http://exa mple.com/"))),
                 quorvantis::framework::FormatError);
    EXPECT_EQ(state(), before);

    // The documents folder made impossible: a file in its place.
    QDir(folder.filePath(QStringLiteral("documents"))).removeRecursively();
    QFile blocker(folder.filePath(QStringLiteral("documents")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(awaitTask(notifier().addCapture(QString(), "png", QStringLiteral("file:///tmp/other.html"))),
                 quorvantis::framework::AppException);
    EXPECT_EQ(state(), before);
}

TEST_F(CaptureSessionRig, TheBlankPageAndAnAddressThatIsNoUrlAreRefusedInTheInterfaceLanguage) {
    awaitTask(notifier().addCapture(QString(), "png", QStringLiteral("file:///tmp/page.html")));
    const WebConstatState before = state();
    const QString noPage = localisation.tr("web_constat.capture.no_page");
    const auto badAddress = [this](const char* address) {
        return localisation.tr("web_constat.capture.bad_address",
                               {{QStringLiteral("address"), QString::fromUtf8(address)}});
    };
    // Empty, blank and about:blank mean that no page is open and share one message. The others are
    // rejected as addresses and quoted back: a space in the host, no scheme, and a bracket that is
    // never closed.
    const struct {
        const char* address;
        QString message;
    } cases[] = {
        {"", noPage},
        {"  ", noPage},
        {"about:blank", noPage},
        {"http://exa mple.com/", badAddress("http://exa mple.com/")},
        {"example.com/page", badAddress("example.com/page")},
        {"http://[::1/", badAddress("http://[::1/")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        try {
            awaitTask(notifier().addCapture(QString(), "png", QString::fromUtf8(c.address)));
            ADD_FAILURE() << "recorded";
        } catch (const quorvantis::framework::AppException& error) {
            EXPECT_EQ(error.message(), c.message);
        }
        EXPECT_EQ(state(), before);
    }
    // Guards the comparisons above. If the lookup gave an empty text or just the key, they could
    // pass without any translated message being shown.
    EXPECT_FALSE(noPage.isEmpty());
    EXPECT_NE(noPage, QStringLiteral("web_constat.capture.no_page"));
    // No screenshot file beside the one page recorded.
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("documents"))).entryList(QDir::Files).size(), 1);
}

TEST_F(CaptureSessionRig, ANewCaptureStartsFromTheInitialState) {
    awaitTask(notifier().runAudit());
    awaitTask(notifier().addCapture(QString(), "png", QStringLiteral("file:///tmp/page.html")));
    ASSERT_EQ(state().phase, WebConstatPhase::navigating);
    // Everything goes at once: the phase, the report and the pages. Comparing with initial() also
    // covers fields that this test does not set.
    notifier().startNewCapture();
    EXPECT_EQ(state(), WebConstatState::initial());
}

// Without an audit or without a page, finalize() returns without a trace: no pause, no error, no
// change. With both, it announces three steps, each followed by a pause, then starts the real
// work, whose failure ends up in the state and not in an exception.
TEST_F(CaptureSessionRig, FinalisationShowsEachStepBeforeTheWorkAndEndsInTheErrorWithTheServicesReason) {
    // Nothing to finalise yet: no audit, then no page.
    awaitTask(notifier().finalize(QStringLiteral("motdepasse"), QString(), QStringLiteral("Titre")));
    EXPECT_EQ(state(), WebConstatState::initial());
    awaitTask(notifier().runAudit());
    ASSERT_EQ(state().phase, WebConstatPhase::navigating);
    // Copied after the audit, to show that a report without pages is still not enough to start.
    const WebConstatState audited = state();
    awaitTask(notifier().finalize(QStringLiteral("motdepasse"), QString(), QStringLiteral("Titre")));
    EXPECT_EQ(state(), audited);
    EXPECT_TRUE(pauses.empty());

    awaitTask(
        notifier().addCapture(QStringLiteral("<p>page</p>"), "png", QStringLiteral("file:///tmp/page.html")));
    // No recovery phrase: the service refuses before it writes or sends anything.
    awaitTask(notifier().finalize(QStringLiteral("motdepasse"), QString(), QStringLiteral("Titre")));
    ASSERT_EQ(pauses.size(), 3U);
    const std::pair<const char*, double> steps[] = {{"web_constat.finalize.step_zip", 0.2},
                                                    {"web_constat.finalize.step_encrypt", 0.4},
                                                    {"web_constat.finalize.step_sign", 0.65}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(steps[i].first);
        EXPECT_EQ(pauses[i].statusText, QString::fromLatin1(steps[i].first));
        // Exact comparison works here because the values are set from the same literals and not
        // computed.
        EXPECT_EQ(pauses[i].progress, steps[i].second);
        EXPECT_EQ(pauses[i].phase, WebConstatPhase::finalizing);
        EXPECT_EQ(pauses[i].duration, 500ms);
    }
    EXPECT_EQ(state().phase, WebConstatPhase::error);
    // The fourth step has no pause of its own. It is visible only because the failure leaves its
    // text and progress as they were.
    EXPECT_EQ(state().statusText, QStringLiteral("web_constat.finalize.step_anchor"));
    EXPECT_EQ(state().progress, 0.85);
    // The message is nested: the service's own reason, with "Exception: " in front, is placed into
    // the provider's sentence.
    EXPECT_EQ(
        state().errorMessage,
        localisation.tr("ui.web_constat_provider.finalisation_echouee",
                        {{"e", QStringLiteral("Exception: ") +
                                   localisation.tr("ui.web_constat_service.identite_souveraine_absente")}}));
    EXPECT_FALSE(state().result.has_value());
    EXPECT_EQ(state().captures.size(), 1U) << "the pages stay for another try";
}

// A field left out of the change means "keep", so an error, a report or a result cannot be removed
// by omitting it. That is why messages outlive a retry in the tests above, and why a new capture
// starts from initial().
TEST(WebConstatStateCopy, KeepsEveryFieldNotGivenAndNeverClearsTheAuditErrorOrResult) {
    WebConstatState state = WebConstatState::initial().copyWith(
        {.phase = WebConstatPhase::error,
         .auditReport = WebConstatAuditReport{"127.0.0.1", 12, false, "linux x", "2026-12-16T10:00:00.000Z"},
         .errorMessage = QStringLiteral("échec"),
         .statusText = QStringLiteral("web_constat.finalize.step_zip"),
         .progress = 0.4});
    const WebConstatState next = state.copyWith({.phase = WebConstatPhase::navigating});
    EXPECT_EQ(next.phase, WebConstatPhase::navigating);
    EXPECT_EQ(next.auditReport, state.auditReport);
    EXPECT_EQ(next.errorMessage, state.errorMessage);
    EXPECT_EQ(next.statusText, state.statusText);
    EXPECT_EQ(next.progress, 0.4);
    // An empty change must give an equal state, which covers every field that operator== compares.
    EXPECT_EQ(next.copyWith({}), next);
}

} // namespace QV_UNIT_ID
} // namespace
