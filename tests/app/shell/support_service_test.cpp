#include "help_support_fixture.h"
#include "hosted/current_id_token.h"
#include "settings/app_settings.h"
#include "shell/support/support_service.h"

#include <memory>

namespace framework = quorvantis::framework;
using quorvantis::shell::BackendAccess;
using quorvantis::shell::SupportReport;
using quorvantis::shell::SupportReportKind;
using quorvantis::shell::SupportService;
using quorvantis::shell::SupportSubmitResult;
using quorvantis::testing::FixedAppCheckToken;
using quorvantis::testing::runTask;

namespace {
namespace QV_UNIT_ID {

class SupportServiceTest : public quorvantis::testing::HelpSupportFixture {
protected:
    QStringList console;

    // The token is fetched through a callback, so the service asks for it when it needs it and
    // sees whoever is signed in then. Both callbacks capture the fixture, so the service must not
    // outlive the test.
    std::unique_ptr<SupportService> serviceAt(const QString& serviceOrigin, BackendAccess& access) {
        return std::make_unique<SupportService>(
            serviceOrigin, [this] { return framework::currentIdToken(auth); }, access,
            [this](const QString& line) { console.append(line); });
    }
    // An empty origin stands for the fixture's own backend. The temporary service lives until the
    // end of the full expression, so it is still there while runTask drives the coroutine to its
    // result.
    SupportSubmitResult submit(const SupportReport& report, const QString& serviceOrigin = {}) {
        return runTask(serviceAt(serviceOrigin.isEmpty() ? origin : serviceOrigin, backendAccess)
                           ->submitSupportReport(report));
    }
    // The message has spaces around it, a line break at the end and accented letters, so comparing
    // the body covers how these are sent. The rating is absent, not zero.
    static SupportReport bugReport() {
        return {SupportReportKind::bug,
                QStringLiteral("  L'export PDF s'arrête à la page 2.\n"),
                std::nullopt,
                QString::fromLatin1(framework::settings::kApplicationVersion),
                QString::fromLatin1(framework::settings::kPlatformName),
                QStringLiteral("fr")};
    }
};

TEST_F(SupportServiceTest, ReportsArriveWithTheExactBodyAndTheCallersTokens) {
    signIn(QStringLiteral("ada@example.org"));
    const std::string idToken = runTask(auth.idToken()).toStdString();
    SupportReport feedback = bugReport();
    feedback.kind = SupportReportKind::feedback;
    // The escaped bytes form one character of four UTF-8 bytes, which a QString holds as two
    // UTF-16 units, so the body also has to survive that conversion. The tab and the final space
    // test the ends of the text.
    feedback.message = QString::fromUtf8("\tTrès clair, merci \xF0\x9F\x99\x82 ");
    feedback.rating = 4;
    feedback.locale = QStringLiteral("en");
    const struct Case {
        const char* name;
        SupportReport report;
        const char* body;
    } cases[] = {
        {"bug report, no rating key", bugReport(), "bug_report_body.json"},
        {"rated feedback", feedback, "feedback_body.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = backend.server->requests().to("/support/report").size();
        EXPECT_EQ(submit(c.report), SupportSubmitResult::sent);
        const auto received = backend.server->requests().to("/support/report");
        ASSERT_EQ(received.size(), before + 1);
        const auto& request = received.back();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(QByteArray::fromStdString(request.body), dataFile(c.body));
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        // The log holds a fingerprint of this header, so the expected value is put through the
        // same function, "Bearer " included.
        EXPECT_EQ(request.header("Authorization"),
                  quorvantis::backend::RequestLog::fingerprint("Bearer " + idToken));
        EXPECT_EQ(request.header("X-Firebase-AppCheck"), FixedAppCheckToken::kToken);
    }
    // Accepted reports leave no line in the log.
    EXPECT_TRUE(console.isEmpty());
}

TEST_F(SupportServiceTest, WithoutAnAppCheckTokenTheHeaderIsSentEmpty) {
    signIn(QStringLiteral("bea@example.org"));
    // Takes the place of the fixture's backendAccess for this one submission; the origin and the
    // signed-in user stay the same.
    BackendAccess inactive(appCheckToken);
    EXPECT_EQ(runTask(serviceAt(origin, inactive)->submitSupportReport(bugReport())),
              SupportSubmitResult::sent);
    const auto received = backend.server->requests().to("/support/report");
    ASSERT_EQ(received.size(), 1U);
    // The stand-in's HTTP parser drops a header without a value, so an empty one arrives as none.
    EXPECT_EQ(received[0].header("X-Firebase-AppCheck"), "");
}

TEST_F(SupportServiceTest, NobodySignedInFailsWithoutARequestOrALine) {
    // No test user is signed in here, so the callback has no session to take a token from. The
    // result is the same as for a server failure, but no request is made.
    EXPECT_EQ(submit(bugReport()), SupportSubmitResult::failed);
    EXPECT_TRUE(backend.server->requests().to("/support/report").empty());
    EXPECT_TRUE(console.isEmpty());
}

TEST_F(SupportServiceTest, EachReplyHasItsResultAndOnlyFailuresWithoutAReplyAreLogged) {
    signIn(QStringLiteral("cyd@example.org"));
    SupportReport ratedBug = bugReport();
    ratedBug.rating = 3;
    // Any reply with a status, even an error, is judged by that status and logs nothing: 201 is
    // accepted, while 200 counts as failed even with a body that says it was received. The last
    // three cases get no complete reply, and each logs one line naming the type of the error.
    const struct Case {
        const char* name;
        nlohmann::json fault; // empty: the service answers itself
        SupportReport report;
        QString serviceOrigin; // empty: the stand-in
        SupportSubmitResult expected;
        QString line;
    } cases[] = {
        {"201 from the service", {}, bugReport(), {}, SupportSubmitResult::sent, {}},
        {"400 from the service, a bug may not be rated", {}, ratedBug, {}, SupportSubmitResult::invalid, {}},
        {"400", {{"status", 400}}, bugReport(), {}, SupportSubmitResult::invalid, {}},
        {"429", {{"status", 429}}, bugReport(), {}, SupportSubmitResult::rateLimited, {}},
        {"200 is no acceptance",
         {{"status", 200}, {"body", R"({"received":true})"}},
         bugReport(),
         {},
         SupportSubmitResult::failed,
         {}},
        {"500", {{"status", 500}}, bugReport(), {}, SupportSubmitResult::failed, {}},
        {"connection dropped mid-reply",
         {{"drop", true}},
         bugReport(),
         {},
         SupportSubmitResult::failed,
         QStringLiteral("[SUPPORT] Envoi impossible : quorvantis::framework::HttpError")},
        {"service unreachable",
         {},
         bugReport(),
         QStringLiteral("http://127.0.0.1:1"),
         SupportSubmitResult::failed,
         QStringLiteral("[SUPPORT] Envoi impossible : quorvantis::framework::HttpError")},
        {"an origin that is no address",
         {},
         bugReport(),
         QStringLiteral("not an origin"),
         SupportSubmitResult::failed,
         QStringLiteral("[SUPPORT] Envoi impossible : quorvantis::framework::HttpError")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one console, so the lines of the previous case are removed first.
        console.clear();
        // Without a fault the backend answers by its own rules, which is how the rated bug report
        // gets its 400.
        if (!c.fault.empty()) {
            nlohmann::json fault = c.fault;
            fault["path"] = "/support/report";
            addFault(fault);
        }
        EXPECT_EQ(submit(c.report, c.serviceOrigin), c.expected);
        // Compares the whole list, so an unexpected extra line fails the case as much as a missing
        // one.
        EXPECT_EQ(console, c.line.isEmpty() ? QStringList() : QStringList{c.line});
    }
}

} // namespace QV_UNIT_ID
} // namespace
