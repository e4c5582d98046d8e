// The local-auth plugin over PAM, under pam_wrapper with pam_matrix: the prompt's attempts and its cancel,
// and what leaves PAM unable to verify the session's user.
#include "../support/await_task.h"
#include "../support/local_auth_prompt_driver.h"
#include "../support/pam_matrix.h"
#include "../support/screenshot.h"
#include "local_auth/local_auth_plugin.h"
#include "messenger_hub.h"
#include "platform/local_verification_client.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace framework = quorvantis::framework;
using quorvantis::runner::LocalAuthPrompt;
using quorvantis::testing::awaitTask;
using quorvantis::testing::PamMatrix;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

constexpr char kPassword[] = "mot de passe de session";

// What the simulated user does at one prompt: give the session password, give another one, or
// press Cancel.
enum class Step { right, wrong, cancel };

struct Case {
    const char* name;
    // Whether PamMatrix sets up the PAM service the plugin asks for.
    bool service;
    // Whether a password is registered for the session's user. Without one, PAM has nothing to
    // verify the user against.
    bool userKnown;
    // One entry for each prompt that must appear, in order. An empty list means that the answer
    // has to come without a prompt.
    std::vector<Step> steps;
    bool passed;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// Looks through the top-level widgets for a visible prompt, so one that is hidden but not yet
// deleted does not count.
bool promptShown() {
    const auto widgets = QApplication::topLevelWidgets();
    return std::any_of(widgets.begin(), widgets.end(), [](QWidget* widget) {
        return qobject_cast<LocalAuthPrompt*>(widget) != nullptr && widget->isVisible();
    });
}

framework::LocalVerificationOptions options() {
    framework::LocalVerificationOptions options{false, true, true, false, {}};
    // The texts differ from one another, so a label that received its neighbour's text would fail
    // the checks made on the first prompt.
    options.promptTexts = {QStringLiteral("User check"),       QStringLiteral("Session user"),
                           QStringLiteral("Session password"), QStringLiteral("Cancel"),
                           QStringLiteral("Unlock"),           QStringLiteral("Wrong password, try again.")};
    return options;
}

class LocalAuthPamTest : public ::testing::TestWithParam<Case> {};

TEST_P(LocalAuthPamTest, ThePromptsAttemptsAndWhatPamCannotVerify) {
    if (!PamMatrix::active()) {
        GTEST_SKIP() << "needs pam_wrapper: scripts/test gives it to the tests labelled pam";
    }
    const Case& c = GetParam();
    // PAM is prepared before the plugin exists, so nothing the plugin asks can meet a half-made
    // setup.
    PamMatrix pam(c.service);
    if (c.userKnown) {
        pam.setPassword(QString::fromUtf8(kPassword));
    }
    quorvantis::engine::MessengerHub hub;
    quorvantis::runner::LocalAuthPlugin plugin{hub.hostEnd()};
    quorvantis::channels::BinaryMessenger module{hub.moduleEnd(), QvMessengerGetApi()};
    framework::LocalVerificationClient client{module};
    // Both parts are needed: a service that does not know the user is reported as unavailable,
    // just like no service at all.
    const bool available = c.service && c.userKnown;
    EXPECT_EQ(awaitTask(client.canCheckBiometrics(), 30000), available);
    EXPECT_EQ(awaitTask(client.isDeviceSupported(), 30000), available);

    std::optional<bool> passed;
    // The lambda is kept in a named variable because its captures live in the lambda object, not
    // in the coroutine's frame. Calling a temporary would leave them dangling after the first
    // suspension.
    auto ask = [&]() -> QCoro::Task<> {
        passed = co_await client.authenticate(QStringLiteral("Unlock Quorvantis to go on."), options());
    };
    // The task runs up to its first suspension here and is held while the loop below answers the
    // prompts.
    auto started = ask();
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        SCOPED_TRACE(i);
        LocalAuthPrompt* prompt = quorvantis::testing::waitingLocalAuthPrompt();
        ASSERT_NE(prompt, nullptr);
        // The failure of the attempt before, and only then.
        const bool afterFailure = i > 0 && c.steps[i - 1] == Step::wrong;
        // For WrongThenRight the failure text is hidden at i = 0 and visible at i = 1, where the
        // step before was a wrong password.
        EXPECT_EQ(prompt->findChild<QLabel*>("localAuthPromptFailure")->isVisible(), afterFailure);
        if (i == 0) {
            EXPECT_EQ(prompt->findChild<QLabel*>("localAuthPromptReason")->text(),
                      "Unlock Quorvantis to go on.");
            EXPECT_EQ(prompt->findChild<QLabel*>("localAuthPromptUser")->text(), PamMatrix::sessionUser());
            EXPECT_EQ(prompt->findChild<QPushButton*>("localAuthPromptUnlock")->text(), "Unlock");
            EXPECT_EQ(prompt->windowTitle(), "User check");
        }
        quorvantis::testing::saveScreenshot(
            *prompt,
            QStringLiteral("local_auth_prompt_%1").arg(afterFailure ? "after_failure" : "first_try"));
        if (c.steps[i] == Step::cancel) {
            prompt->findChild<QPushButton*>("localAuthPromptCancel")->click();
            // No password is sent after a cancel. In the cases below it is the last step, so no
            // further prompt is waited for.
            continue;
        }
        quorvantis::testing::answerLocalAuthPrompt(
            prompt, c.steps[i] == Step::right ? QString::fromUtf8(kPassword) : QStringLiteral("faux"));
        // The field must already be empty when the answer has been handed over, whether it was
        // right or wrong. The prompt is read after answering, so it must still exist at this
        // point.
        EXPECT_TRUE(prompt->findChild<QLineEdit*>("localAuthPromptPassword")->text().isEmpty());
    }
    // No prompt is answered any more from here on, so for ThreeWrong this also shows that the
    // third failure ends the call without a fourth try.
    ASSERT_TRUE(waitUntil([&] { return passed.has_value(); }, 30000));
    EXPECT_EQ(*passed, c.passed);
    EXPECT_FALSE(promptShown());
    const auto& bytes = plugin.verification().secretBuffer().bytes();
    // The buffer that held the password has to be overwritten with zeros however the call ended. A
    // buffer without bytes passes as well.
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char byte) { return byte == 0; }));
}

// Covers success at once and after a failure, the end of the attempts, a cancel at either prompt,
// and the two setups in which no prompt may appear.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalAuthPamTest,
    ::testing::Values(Case{"RightFirstTime", true, true, {Step::right}, true},
                      Case{"WrongThenRight", true, true, {Step::wrong, Step::right}, true},
                      Case{"ThreeWrong", true, true, {Step::wrong, Step::wrong, Step::wrong}, false},
                      Case{"WrongThenCancel", true, true, {Step::wrong, Step::cancel}, false},
                      Case{"Cancel", true, true, {Step::cancel}, false},
                      Case{"UserUnknownToPam", true, false, {}, false},
                      Case{"NoServiceAndNoOther", false, false, {}, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace QV_UNIT_ID
} // namespace
