/*
 * Runs a web capture from audit to finalised record through the same providers the application
 * reads, with local servers in place of the network. Set-up starts the SNTP responder, builds the
 * services around its port and the echo's address, then puts them into a provider container. Each
 * test drives the notifier in a fixed order (audit, add pages, finalise) and checks the phase
 * before going on, because later steps and checks need what earlier ones left in the state. One
 * test follows the record into storage, the other into the PDF report and the timestamp token.
 */
#include "localisation/localisation_provider.h"
#include "network/sntp_responder.h"
#include "network_stand_in.h"
#include "pdf_checks.h"
#include "pdf_context_fixture.h"
#include "state/provider_container.h"
#include "web_capture/capture_session_providers.h"
#include "web_capture/report/build_web_constat_pdf.h"
#include "web_capture/web_capture_providers.h"
#include "web_constat_service_fixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
namespace QV_UNIT_ID {

using quorvantis::framework::state::ProviderContainer;
using quorvantis::framework::state::ProviderOverride;
using quorvantis::testing::runTask;
using namespace quorvantis::web_capture;
using namespace std::chrono_literals;

// A whole capture through its state, against the stand-in: its SNTP answers and IP echo for the audit,
// its anchoring for the finalisation, with a signed-in user and a real recovery phrase.
class WebConstatCaptureRunTest : public quorvantis::testing::WebConstatServiceFixture {
protected:
    quorvantis::backend::SntpResponder sntp{backend.server->clock()};
    std::unique_ptr<ProviderContainer> scope;

    void SetUp() override {
        // The base goes first, since the lines below build on its members.
        WebConstatServiceFixture::SetUp();
        // Port 0 leaves the choice of port to the system. It has to be running before the audit
        // settings below ask for its port.
        ASSERT_GT(sntp.start(0), 0);
        const auto console = captureLog();
        auto audit = std::make_shared<EnvironmentAudit>(
            std::make_shared<quorvantis::framework::HttpClient>(),
            EnvironmentAudit::Settings{QUrl(origin + QStringLiteral("/ip?format=json")),
                                       {QStringLiteral("127.0.0.1"), static_cast<quint16>(sntp.port())},
                                       3000ms},
            std::chrono::system_clock::now, console);
        auto pages = std::make_shared<PageCaptureService>(documentsFolder.path(),
                                                          std::chrono::system_clock::now, console);
        std::vector<ProviderOverride> overrides;
        // Passed as a bare pointer, so the fixture's localisation has to outlive the container.
        overrides.push_back(quorvantis::framework::localisationProvider.overrideWithValue(&localisation));
        overrides.push_back(environmentAuditProvider.overrideWithValue(audit));
        overrides.push_back(pageCaptureServiceProvider.overrideWithValue(pages));
        overrides.push_back(
            webConstatServiceProvider.overrideWithValue(std::make_shared<WebConstatService>(parts)));
        // The notifier gets a delay function that finishes at once, so waits requested through it
        // cost the test no time.
        overrides.push_back(webConstatProvider.overrideWith([] {
            return std::make_shared<WebConstatNotifier>(
                [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
        }));
        scope = std::make_unique<ProviderContainer>(std::move(overrides));
    }
    void TearDown() override {
        // The container goes first, while the responder and the base's members that its services
        // were built on still exist.
        scope.reset();
        sntp.stop();
        WebConstatServiceFixture::TearDown();
    }

    WebConstatNotifier& notifier() { return scope->notifier(webConstatProvider); }
    // Read again on each call, so a check after a step sees what that step left behind.
    const WebConstatState& state() { return scope->read(webConstatProvider); }
};

TEST_F(WebConstatCaptureRunTest, AuditsRecordsTwoPagesAndFinalisesIntoAnAnchoredListedCapture) {
    sntp.configure({.offsetMs = -250});
    QElapsedTimer audit;
    audit.start();
    runTask(notifier().runAudit());
    // Taken straight after the audit, because the timer keeps running and later work would widen
    // the tolerance. An audit of 40 ms allows 40 / 2 + 1 = 21 ms, so offsets from -271 to -229
    // pass; one of 6 ms falls back to the minimum of 5.
    const double tolerance = quorvantis::testing::offsetTolerance(audit);
    // Fatal, because the checks below read through the audit report, which needs a successful
    // audit.
    ASSERT_EQ(state().phase, WebConstatPhase::navigating)
        << state().errorMessage.value_or(QString()).toStdString();
    EXPECT_NEAR(static_cast<double>(state().auditReport->ntpOffsetMs), -250.0, tolerance);
    EXPECT_EQ(state().auditReport->ipAddress, QStringLiteral("127.0.0.1"));

    runTask(notifier().addCapture(QStringLiteral("<html>un</html>"), png(1, 4000),
                                  origin + QStringLiteral("/un")));
    // The second page is a local file without a host, so the run covers both kinds of address.
    runTask(notifier().addCapture(QStringLiteral("<html>deux</html>"), png(2, 6000),
                                  QStringLiteral("file:///tmp/deux.html")));
    // The archive takes the capture's own bytes, whatever became of the files.
    ASSERT_TRUE(QFile(state().captures[0].screenshotPath).remove());

    // The archive is built in this step, after the first screenshot's file has gone.
    runTask(notifier().finalize(QString::fromLatin1(kPassword), QString::fromLatin1(kPhrase),
                                QStringLiteral("Deux pages")));
    // On failure the state's own error message is printed, which tells more than the phase does.
    ASSERT_EQ(state().phase, WebConstatPhase::done) << state().errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(state().progress, 1.0);
    ASSERT_TRUE(state().result.has_value());
    const WebConstat& record = *state().result;
    EXPECT_EQ(record.status, WebConstatStatus::anchored);
    EXPECT_FALSE(record.txid.value_or(QString()).isEmpty());
    EXPECT_EQ(record.title, QStringLiteral("Deux pages"));
    // The record must carry the audit and the pages exactly as the state held them, not a new
    // measurement.
    EXPECT_EQ(record.auditReport, *state().auditReport);
    EXPECT_EQ(record.captures, state().captures);
    // Exactly one: a finalisation that anchored twice would otherwise go unnoticed.
    EXPECT_EQ(anchorings().size(), 1U);
    // Asked of the fixture's own service, a different object from the one the notifier used. Both
    // share the same parts, so finding the record here shows that it was stored and not just kept
    // in memory.
    const auto listed = service->loadWebConstats();
    ASSERT_EQ(listed.size(), 1U);
    EXPECT_EQ(listed[0], record);
}

// The report of a capture audited through the stand-in's echo, which answers from this machine: the
// address is said not to be public, each check names what it asked, and the token's digest is the one the
// authority stamped.
TEST_F(WebConstatCaptureRunTest, TheReportOfACaptureThroughTheEchoNamesItsSourcesAndTheStampedDigest) {
    sntp.configure({.offsetMs = -250});
    runTask(notifier().runAudit());
    ASSERT_EQ(state().phase, WebConstatPhase::navigating)
        << state().errorMessage.value_or(QString()).toStdString();
    runTask(notifier().addCapture(QStringLiteral("<html>un</html>"), png(1, 4000),
                                  origin + QStringLiteral("/un")));
    runTask(notifier().finalize(QString::fromLatin1(kPassword), QString::fromLatin1(kPhrase),
                                QStringLiteral("Une page")));
    ASSERT_EQ(state().phase, WebConstatPhase::done) << state().errorMessage.value_or(QString()).toStdString();
    const WebConstat& record = *state().result;

    // The report is built from the finished record and a French context, hence the French lines
    // expected below.
    const QByteArray bytes =
        runTask(buildWebConstatPdf(record, quorvantis::proofs::testing::loadContext(QStringLiteral("fr"))));
    const auto pdf =
        quorvantis::testing::readPdf(bytes, QStringLiteral(QV_BUILD_DIR "/test-artifacts/web_capture_report"),
                                     QStringLiteral("report_through_the_echo.pdf"));
    EXPECT_TRUE(
        pdf.hasLayoutLine(QStringLiteral("Adresse IP : 127.0.0.1 — boucle locale, adresse non publique")))
        << pdf.layout.toStdString();
    EXPECT_FALSE(pdf.text.contains(QStringLiteral("Adresse IP publique")));
    // The audit asked for /ip?format=json, but the line is expected without the query.
    EXPECT_TRUE(
        pdf.hasLayoutLine(QStringLiteral("Adresse IP demandée à : ") + origin + QStringLiteral("/ip")));
    // The port is picked at run time, so the expected line has to be put together here.
    EXPECT_TRUE(pdf.hasLayoutLine(QStringLiteral("Serveur NTP interrogé : 127.0.0.1:%1").arg(sntp.port())));
    // An offset of -250 ms means the server's clock is behind, which makes this machine's clock
    // the one ahead. The amount varies with the measurement and is left out of the check.
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("Horloge de la machine en avance de ")));
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("Variables http_proxy, https_proxy et all_proxy")));
    EXPECT_TRUE(pdf.hasLayoutLine(QStringLiteral("Système d'exploitation : ") + record.auditReport.osInfo));
    // The name and its source depend on the machine, so both come from the record. The "?" avoids
    // reading an empty optional when no source was noted.
    EXPECT_TRUE(pdf.hasLayoutLine(QStringLiteral("Nom du système lu dans : ") +
                                  record.auditReport.osSource.value_or(QStringLiteral("?"))));

    // The authority's token carries SHA-256 of the stamped JSON as its imprint (a DigestInfo), and that is
    // the digest the report prints.
    ASSERT_EQ(record.timestampStatus, QStringLiteral("ok"));
    // A missing signature becomes an empty token, which then fails the search below instead of
    // breaking the test.
    const QByteArray token = QByteArray::fromBase64(record.tsSignatureB64.value_or(QString()).toLatin1());
    // The fixed prefix and the digest are searched as one run of bytes, so the digest counts only
    // where the token marks it as a SHA-256 value.
    const QByteArray imprint = QByteArray::fromHex("3031300d060960864801650304020105000420") +
                               QByteArray::fromHex(record.stampedDigestHex().toLatin1());
    EXPECT_TRUE(token.contains(imprint));
    // Keeps the two digests apart: the token covers the stamped JSON, not the file hash. An empty
    // file hash would fail here too, since every byte array contains the empty one.
    EXPECT_FALSE(token.contains(QByteArray::fromHex(record.fileHash.toLatin1())));
    EXPECT_TRUE(pdf.lines().contains(record.stampedDigestHex())) << pdf.text.toStdString();
}

} // namespace QV_UNIT_ID
} // namespace
