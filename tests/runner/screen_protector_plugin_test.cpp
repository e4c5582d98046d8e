// The screen-protection plugin and its client through a channel pair: what this desktop answers, and how
// the client passes a host side's answers on.
#include "../support/await_task.h"
#include "messenger_hub.h"
#include "platform/platform_exception.h"
#include "platform/screen_protector.h"
#include "screen_protector/screen_protector_plugin.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace channels = quorvantis::channels;
namespace framework = quorvantis::framework;
using quorvantis::testing::awaitTask;

namespace {
namespace QV_UNIT_ID {

// The code of the PlatformException the call ends with; empty when it succeeds.
QString failureCode(QCoro::Task<> task) {
    // Only a PlatformException is turned into a code. Anything else thrown during the wait leaves
    // this helper and fails the calling test.
    try {
        awaitTask(std::move(task), 10000);
    } catch (const framework::PlatformException& error) {
        return error.code();
    }
    return QString();
}

// The real plugin answers here, so every call crosses the channel in both directions. isAvailable
// has to come back as a plain false: an exception would escape awaitTask and fail the test, while
// protect and unprotect must end in one.
TEST(ScreenProtectorPlugin, OnThisDesktopIsUnavailableAndRefusesToProtect) {
    // Declared first so that it is destroyed last, after the plugin and the messenger that were
    // handed its ends.
    quorvantis::engine::MessengerHub hub;
    quorvantis::runner::ScreenProtectorPlugin plugin(hub.hostEnd());
    channels::BinaryMessenger module(hub.moduleEnd(), QvMessengerGetApi());
    framework::ScreenProtector protector(module);

    EXPECT_FALSE(awaitTask(protector.isAvailable(), 10000));
    EXPECT_EQ(failureCode(protector.protect()), framework::ScreenProtector::kUnavailable);
    EXPECT_EQ(failureCode(protector.unprotect()), framework::ScreenProtector::kUnavailable);
}

TEST(ScreenProtectorClient, PassesTheHostSidesAnswersOn) {
    quorvantis::engine::MessengerHub hub;
    channels::BinaryMessenger host(hub.hostEnd(), QvMessengerGetApi());
    channels::BinaryMessenger module(hub.moduleEnd(), QvMessengerGetApi());
    channels::MethodChannel channel(host, QStringLiteral("quorvantis/screen_protector"));
    // The handler captures this by reference and reads it on each call, so assigning a new
    // function changes the reply without registering again. It must be set before the first call,
    // since calling an empty std::function throws.
    std::function<void(const channels::MethodResponder&)> answer;
    QStringList calls;
    channel.setMethodCallHandler(
        [&](const channels::MethodCall& call, const channels::MethodResponder& responder) {
            calls << call.method;
            answer(responder);
        });
    framework::ScreenProtector protector(module);

    // A desktop that can protect the window.
    answer = [](const channels::MethodResponder& responder) {
        responder.success(true);
    };
    EXPECT_TRUE(awaitTask(protector.isAvailable(), 10000));
    answer = [](const channels::MethodResponder& responder) {
        responder.success();
    };
    EXPECT_EQ(failureCode(protector.protect()), QString());
    EXPECT_EQ(failureCode(protector.unprotect()), QString());

    // An error's code must arrive unchanged. A notImplemented reply carries no code, so
    // "not_implemented" has to be supplied on the way to the caller.
    const struct {
        const char* name;
        std::function<void(const channels::MethodResponder&)> answer;
        const char* code;
    } failures[] = {
        {"refused", [](const channels::MethodResponder& r) { r.error("unavailable", "no"); }, "unavailable"},
        {"not implemented", [](const channels::MethodResponder& r) { r.notImplemented(); },
         "not_implemented"},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        answer = failure.answer;
        EXPECT_EQ(failureCode(protector.protect()), failure.code);
        EXPECT_EQ(failureCode(protector.unprotect()), failure.code);
    }
    // An availability that is not a bool is a failure, never a yes.
    answer = [](const channels::MethodResponder& responder) {
        responder.success(QStringLiteral("true"));
    };
    try {
        awaitTask(protector.isAvailable(), 10000);
        // Reached only if nothing was thrown. The failure is not fatal, so the checks and the
        // cleanup below still run.
        ADD_FAILURE() << "the answer was taken as a bool";
    } catch (const framework::PlatformException& error) {
        EXPECT_EQ(error.code(), "bad_reply");
    }
    // One pair from the success case, two from the table and an isAvailable at each end make
    // eight. The last entry shows that availability is asked again and not remembered from the
    // earlier true.
    EXPECT_EQ(calls, (QStringList{"isAvailable", "protect", "unprotect", "protect", "unprotect", "protect",
                                  "unprotect", "isAvailable"}));
    // The handler refers to calls and answer, which are destroyed before the channel, so it is
    // dropped while they still exist.
    channel.setMethodCallHandler(nullptr);
}

} // namespace QV_UNIT_ID
} // namespace
