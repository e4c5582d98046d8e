/*
 * Checks how backend access cleans a configured origin and how it answers a request for an App
 * Check token when the source delivers, has none, throws, or is too slow. A fake source plays
 * these parts, and two helpers run the coroutines to their end from plain test code. Activation
 * has to come before the token request, as it does in the tests; a failed one is reported on
 * standard output instead of reaching the caller.
 */
#include "../../support/wait_until.h"
#include "errors/app_exception.h"
#include "shell/backend/backend_access.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <gtest/gtest.h>
#include <optional>

using quorvantis::shell::AppCheckTokenSource;
using quorvantis::shell::BackendAccess;
using quorvantis::testing::waitUntil;
using namespace std::chrono_literals;

namespace {
namespace QV_UNIT_ID {

// A token source steered through its public fields, which a test sets before the call they affect.
// Its promise can be finished once, so one fake serves a single late request.
class FakeAppCheck : public AppCheckTokenSource {
public:
    // late: the token comes only when the test lets it, after the time-out has answered.
    enum class Mode { token, none, fails, late };

    QCoro::Task<> activate() override {
        if (failActivation) {
            throw quorvantis::framework::AppException("attestation indisponible");
        }
        co_return;
    }
    QCoro::Task<std::optional<QString>> token(bool forceRefresh) override {
        // Stays true once a call has asked for a refresh, so a later ordinary call cannot hide it.
        forcedRefresh = forcedRefresh || forceRefresh;
        if (mode == Mode::late) {
            // The coroutine is suspended here until the test finishes the promise, however long
            // the caller has already stopped waiting.
            lateReply.start();
            co_await lateReply.future();
            lateReplyGiven = true;
            co_return QString("jeton tardif");
        }
        if (mode == Mode::fails) {
            throw quorvantis::framework::AppException("jeton refusé");
        }
        co_return mode == Mode::token ? std::optional<QString>("jeton") : std::nullopt;
    }

    Mode mode = Mode::token;
    bool failActivation = false;
    bool forcedRefresh = false;
    QPromise<void> lateReply;
    // Set once the late request has resumed, which tells the test that the coroutine no longer
    // waits on this object's promise.
    bool lateReplyGiven = false;
};

// The outer optional tells whether an answer came, the inner one is the answer. If none comes, the
// expectation fails first and the returned nullopt is just a filler.
std::optional<QString> tokenOf(BackendAccess& access) {
    std::optional<std::optional<QString>> result;
    // The lambda needs a name: while suspended, its coroutine reaches the captures through this
    // object, so a temporary would leave them dangling.
    auto run = [&]() -> QCoro::Task<> {
        result = co_await access.getAppCheckToken();
    };
    auto started = run();
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
    return result.value_or(std::nullopt);
}

void activate(BackendAccess& access) {
    bool done = false;
    auto run = [&]() -> QCoro::Task<> {
        co_await access.activateAppCheck();
        done = true;
    };
    auto started = run();
    // A failed ASSERT leaves this helper but not the test that called it, hence the separate
    // checks of appCheckActivated.
    ASSERT_TRUE(waitUntil([&] { return done; }));
}

// Blanks around the origin go as well as trailing slashes, however many. An origin that is not
// configured at all gets the default.
TEST(BackendAccess, NormalisesTheOriginSoPathsNeverGetADoubleSlash) {
    struct Case {
        std::optional<QString> configured;
        const char* expected;
    } cases[] = {{QString("https://api.example"), "https://api.example"},
                 {QString("https://api.example/"), "https://api.example"},
                 {QString("https://api.example//"), "https://api.example"},
                 {QString(" http://127.0.0.1:8443/ "), "http://127.0.0.1:8443"},
                 {QString(""), ""},
                 {std::nullopt, "https://api.quorvantis.example"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(BackendAccess::normaliseOrigin(c.configured), c.expected);
    }
}

TEST(BackendAccess, TokenAnswersFollowTheSourceWithoutForcingARefresh) {
    struct Case {
        const char* name;
        FakeAppCheck::Mode mode;
        std::optional<QString> expected;
    } cases[] = {{"token", FakeAppCheck::Mode::token, QString("jeton")},
                 {"none", FakeAppCheck::Mode::none, std::nullopt},
                 {"request fails", FakeAppCheck::Mode::fails, std::nullopt},
                 {"answers past the time-out", FakeAppCheck::Mode::late, QString("")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAppCheck source;
        source.mode = c.mode;
        // The short time-out keeps the late case quick; the other modes answer without waiting for
        // it.
        BackendAccess access(source, 200ms);
        activate(access);
        ASSERT_TRUE(access.appCheckActivated());
        EXPECT_EQ(tokenOf(access), c.expected);
        EXPECT_FALSE(source.forcedRefresh);
        if (c.mode == FakeAppCheck::Mode::late) {
            // The late token changes nothing, and its request ends before the source goes away.
            source.lateReply.finish();
            EXPECT_TRUE(waitUntil([&] { return source.lateReplyGiven; }));
        }
    }
}

TEST(BackendAccess, AFailedActivationLeavesEveryTokenRequestEmpty) {
    FakeAppCheck source;
    // The mode stays at token, so the missing answer below comes from the failed activation and
    // not from the source.
    source.failActivation = true;
    BackendAccess access(source);
    ::testing::internal::CaptureStdout();
    activate(access);
    EXPECT_FALSE(access.appCheckActivated());
    EXPECT_EQ(tokenOf(access), std::nullopt);
    // Ends the capture, so it is read once, after both the activation and the request have
    // printed.
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(
        printed.find(
            "[APP CHECK CRITICAL] L'activation a échoué (évitement de crash): attestation indisponible"),
        std::string::npos);
    EXPECT_NE(printed.find("[APP CHECK] Récupération du jeton demandée mais App Check n'est pas activé."),
              std::string::npos);
}

} // namespace QV_UNIT_ID
} // namespace
