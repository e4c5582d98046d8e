// The start-screen gate over scripted provider states in a root scope of the stand-in: the one screen each
// set of values chooses, in the order of the steps, with the lines written on the way; the error views'
// retry and sign-out; onboarding's completion.
#include "auth_checker.h"
#include "auth_scope_fixture.h"
#include "biometric_unlock_screen.h"
#include "login_screen.h"
#include "mfa_enrollment_screen.h"
#include "screenshot.h"
#include "scripted_session.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/onboarding/onboarding_notifier.h"
#include "shell/onboarding/onboarding_providers.h"
#include "shell/onboarding/onboarding_screen.h"
#include "shell/remote_config/remote_config_providers.h"
#include "theme/app_theme.h"
#include "wait_until.h"

#include <QAbstractButton>
#include <QLabel>
#include <gtest/gtest.h>

using namespace quorvantis;
using auth::AuthChecker;
using auth::AuthCheckerChoice;
using Screen = AuthCheckerChoice::Screen;
using quorvantis::testing::runTask;
using quorvantis::testing::Scripted;
using quorvantis::testing::scriptedFuture;
using quorvantis::testing::scriptedStream;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// The onboarding flag as scripted; its completion is the real one.
class ScriptedOnboarding : public shell::OnboardingNotifier {
public:
    explicit ScriptedOnboarding(Scripted state)
        : m_state(state) {}

protected:
    // Turns the scripted state into what the provider would show: a value that stays loading, a
    // failed read, or the flag itself.
    QCoro::Task<bool> build() override {
        if (m_state == Scripted::loading) {
            // Suspends here so that the flag stays loading for as long as the test looks at it;
            // the return below only serves the path on which the wait ends.
            co_await framework::state::PendingUntilRebuilt(ref());
            co_return false;
        }
        if (m_state == Scripted::error) {
            // Unlike a failed user, factor or recovery phrase, this failure must not give an error
            // view: the table expects the home screen for it.
            throw framework::AppException(QStringLiteral("lecture impossible"));
        }
        // Both remaining states are data: yes gives true and leads home, no gives false and leads
        // to onboarding.
        co_return m_state == Scripted::yes;
    }

private:
    Scripted m_state;
};

// The recovery phrase check of the identity subsystem, which this test does not link.
const framework::state::FutureProvider<bool>
    testIdentityProvider("testIdentityProvider",
                         [](framework::state::Ref&) -> QCoro::Task<bool> { co_return false; });

// The defaults describe a session in which each step is settled, so Values{} leads to the home
// screen and a case names only what it changes.
struct Values {
    Scripted maintenance = Scripted::no;
    Scripted update = Scripted::no;
    Scripted user = Scripted::yes;
    Scripted factor = Scripted::yes;
    // When true, makeGate puts a phone number into the pending-phone provider before the gate is
    // built.
    bool phone = false;
    bool unlocked = true;
    Scripted identity = Scripted::yes;
    Scripted onboarding = Scripted::yes;
    bool realSession = false; // the signed-in user and the factor check of the stand-in, not scripted
};

// One row of the table: the provider values going in, then the screen and the written lines
// expected out. The name becomes part of the test's name, so it must be unique and made of letters
// and digits.
struct GateCase {
    const char* name;
    Values values;
    Screen screen;
    const char* errorText = nullptr; // the error view's text
    const char* console = nullptr;   // a console line that must not reach the diagnostics log
    // Whether the lock line must reach the diagnostics log, the reverse of the console lines,
    // which must stay out of it.
    bool lockLine = false;
    bool screenshot = false; // the gate's own views are saved for looking at
};

// Starts from fresh defaults on each call, so no row can influence another.
Values with(std::function<void(Values&)> change) {
    Values values;
    change(values);
    return values;
}

// The rows follow the order of the gate's steps: maintenance, update, signed-in user, factor,
// lock, recovery phrase, onboarding. Several rows also upset a later step, to show that the
// earlier one wins.
const std::vector<GateCase> kCases = {
    {"MaintenanceAboveEverything", with([](Values& v) {
         // The update and the failed user would each choose a screen of their own, so the row
         // fails if either is consulted before maintenance.
         v.maintenance = Scripted::yes;
         v.update = Scripted::yes;
         v.user = Scripted::error;
     }),
     Screen::maintenance},
    {"AnUpdateWhileMaintenanceStillLoads", with([](Values& v) {
         // A step that is still loading does not hold up this one: with maintenance unknown, a
         // required update already decides.
         v.maintenance = Scripted::loading;
         v.update = Scripted::yes;
     }),
     Screen::forceUpdate},
    {"FailedGatesLetTheNextStepDecide", with([](Values& v) {
         // An error in maintenance or update counts as no decision, so the gate moves on to the
         // user; there is none, hence the login screen.
         v.maintenance = Scripted::error;
         v.update = Scripted::error;
         v.user = Scripted::no;
     }),
     Screen::login},
    {"SignedInUserLoading", with([](Values& v) { v.user = Scripted::loading; }), Screen::waiting},
    {"SignedInUserFailed", with([](Values& v) { v.user = Scripted::error; }), Screen::error,
     "Erreur : flux coupé", nullptr, false, true},
    {"NobodySignedIn", with([](Values& v) { v.user = Scripted::no; }), Screen::login},
    {"FactorLoading", with([](Values& v) { v.factor = Scripted::loading; }), Screen::waiting, nullptr,
     nullptr, false, true},
    {"FactorFailed", with([](Values& v) { v.factor = Scripted::error; }), Screen::error,
     "Erreur lors de la vérification de la double authentification : requête refusée",
     "MFA Error in AuthChecker: Exception: requête refusée\n", false, true},
    {"NoFactorBeforeTheLock", with([](Values& v) {
         // Both the factor step and the lock would stop here; enrolment must win because the
         // factor is checked first.
         v.factor = Scripted::no;
         v.unlocked = false;
     }),
     Screen::mfaEnrollment, nullptr,
     "MFA: Enrollment required for user uid-gate-7. Pending phone présent: false"},
    {"NoFactorWithThePendingPhone", with([](Values& v) {
         // With the phone set, the console line ends in true instead of false, and the choice
         // carries the number to the enrolment screen.
         v.factor = Scripted::no;
         v.phone = true;
     }),
     Screen::mfaEnrollment, nullptr,
     "MFA: Enrollment required for user uid-gate-7. Pending phone présent: true"},
    {"LockedWithAFactor", with([](Values& v) { v.unlocked = false; }), Screen::biometricUnlock, nullptr,
     nullptr, true},
    {"RecoveryPhraseLoading", with([](Values& v) { v.identity = Scripted::loading; }), Screen::waiting},
    {"RecoveryPhraseFailed", with([](Values& v) { v.identity = Scripted::error; }), Screen::error,
     "Erreur lors de la vérification de votre identité souveraine : requête refusée",
     "Sovereign State Error: Exception: requête refusée\n"},
    {"NoRecoveryPhrase", with([](Values& v) { v.identity = Scripted::no; }), Screen::identitySetup},
    {"OnboardingLoading", with([](Values& v) { v.onboarding = Scripted::loading; }), Screen::waiting},
    {"OnboardingFlagFailedGoesHome", with([](Values& v) { v.onboarding = Scripted::error; }), Screen::home},
    {"OnboardingNotCompleted", with([](Values& v) { v.onboarding = Scripted::no; }), Screen::onboarding},
    {"EverythingSettled", Values{}, Screen::home},
};

// Searched for as part of a line, so anything the logger puts around the text does not matter.
const char kLockLine[] =
    "[AUTH_CHECKER] Session verrouillée. Affichage de l'écran de déverrouillage biométrique.";

// The gate in a root scope of the stand-in whose eight providers are scripted. Public: the retry table names
// its build counters.
class AuthCheckerFixture : public quorvantis::testing::AuthScopeFixture {
public:
    // The counters are shared pointers because the scripted overrides hold them too: a provider's
    // build raises the same integer the test reads. With a real session, the user and factor
    // counters are not handed out and stay at 0.
    std::shared_ptr<int> userBuilds = std::make_shared<int>();
    std::shared_ptr<int> factorBuilds = std::make_shared<int>();
    std::shared_ptr<int> identityBuilds = std::make_shared<int>();
    std::unique_ptr<framework::state::ProviderContainer> gateScope;
    std::unique_ptr<AuthChecker> gate;

protected:
    void TearDown() override {
        // The gate was built on a reference to the scope, so it has to go first; the scope in turn
        // goes before the base fixture takes down its own part.
        gate.reset();
        gateScope.reset();
        AuthScopeFixture::TearDown();
    }

    // Builds from the inside out: overrides, then the scope, then the states set directly, then
    // the pages and last the gate. Call settle or waitUntil afterwards, before looking at the
    // chosen screen.
    void makeGate(const Values& v) {
        auto list = overrides();
        list.push_back(scriptedStream<bool>(shell::maintenanceModeProvider, v.maintenance, true, false));
        list.push_back(scriptedFuture(shell::updateRequiredProvider, v.update));
        if (!v.realSession) {
            list.push_back(quorvantis::testing::scriptedSignedInUser(v.user, userBuilds));
            list.push_back(scriptedFuture(auth::mfaEnrolledProvider, v.factor, factorBuilds));
        }
        list.push_back(scriptedFuture(testIdentityProvider, v.identity, identityBuilds));
        // The state is captured by value because the factory can run after this call, when the
        // caller's temporary Values no longer exists.
        list.push_back(shell::onboardingCompletedProvider.overrideWith(
            [state = v.onboarding] { return std::make_shared<ScriptedOnboarding>(state); }));
        gateScope = std::make_unique<framework::state::ProviderContainer>(std::move(list));
        // Set between the scope and the gate, so the gate's first build already sees the lock
        // state and the phone.
        gateScope->notifier(auth::sessionUnlockedProvider).setState(v.unlocked);
        if (v.phone) {
            gateScope->notifier(auth::pendingMfaPhoneProvider).setState(QStringLiteral("+33612345678"));
        }
        auth::AuthCheckerPages pages;
        // Handed over by address, so the provider has to outlive the gate; it does, being a
        // constant at namespace scope.
        pages.hasSovereignIdentity = &testIdentityProvider;
        pages.identitySetup = [] {
            return named("identitySetupPage");
        };
        pages.home = [] {
            return named("homePage");
        };
        pages.showReferralCodeDialog = [](QWidget&) {
        };
        gate = std::make_unique<AuthChecker>(*gateScope, pages);
    }

    // The object name is what the tests compare to recognise the page. The label has no parent
    // yet, so whoever receives it must take it over.
    static QWidget* named(const char* name) {
        auto* page = new QLabel(QString::fromLatin1(name));
        page->setObjectName(QString::fromLatin1(name));
        return page;
    }

    // Scripted values settle within a turn or two of the event loop; loading ones never do.
    void settle() {
        // The condition never holds, so this handles events for the whole time limit and the
        // result is ignored. A case that stays loading offers no change to wait for.
        waitUntil([] { return false; }, 100);
    }

    // The logger is shared by the whole process and may hold lines of earlier tests, so a count
    // means something only against one taken before the action.
    static int diagnosticLines(const QString& text) {
        int count = 0;
        for (const QString& line : shell::DiagnosticLogger::shared().pendingLines()) {
            count += line.contains(text) ? 1 : 0;
        }
        return count;
    }
};

class AuthCheckerChoiceTest : public AuthCheckerFixture, public ::testing::WithParamInterface<GateCase> {};

TEST_P(AuthCheckerChoiceTest, ShowsTheScreenOfTheFirstStepThatDecides) {
    const GateCase& c = GetParam();
    // Taken before the gate exists, since its first build may already write the line.
    const int lockLinesBefore = diagnosticLines(kLockLine);
    ::testing::internal::CaptureStdout();
    // Standard output is already being captured at this point, so lines written while the gate is
    // being built are caught too.
    makeGate(c.values);
    settle();
    const std::string console = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(gate->choice().screen, c.screen) << console;
    QWidget* page = gate->page();
    ASSERT_NE(page, nullptr);
    switch (c.screen) {
    case Screen::maintenance:
    case Screen::forceUpdate:
    case Screen::biometricUnlock:
    case Screen::waiting:
        // The layer over the routes draws the first three; beneath, the gate waits.
        EXPECT_EQ(page->objectName(), "authCheckerWaiting");
        // Tells the gate's own waiting view, which has a progress indicator, from an empty page
        // that merely carries the name.
        EXPECT_NE(page->findChild<QWidget*>("authCheckerProgress"), nullptr);
        break;
    case Screen::error:
        EXPECT_EQ(page->objectName(), "authCheckerError");
        EXPECT_EQ(page->findChild<QLabel*>("authCheckerErrorText")->text(), QString::fromUtf8(c.errorText));
        EXPECT_NE(page->findChild<QAbstractButton*>("authCheckerRetry"), nullptr);
        EXPECT_NE(page->findChild<QAbstractButton*>("authCheckerSignOut"), nullptr);
        break;
    case Screen::login:
        EXPECT_NE(qobject_cast<auth::LoginScreen*>(page), nullptr);
        break;
    case Screen::mfaEnrollment:
        EXPECT_NE(qobject_cast<auth::MfaEnrollmentScreen*>(page), nullptr);
        // Without a pending phone the choice must hold no value at all; an empty string would not
        // pass.
        EXPECT_EQ(gate->choice().pendingMfaPhone,
                  c.values.phone ? std::optional<QString>("+33612345678") : std::nullopt);
        break;
    case Screen::identitySetup:
        EXPECT_EQ(page->objectName(), "identitySetupPage");
        break;
    case Screen::onboarding:
        EXPECT_NE(qobject_cast<shell::OnboardingScreen*>(page), nullptr);
        break;
    case Screen::home:
        EXPECT_EQ(page->objectName(), "homePage");
        break;
    }
    if (c.console != nullptr) {
        EXPECT_NE(console.find(c.console), std::string::npos) << console;
        // Two expected texts end in a line break, which no single log line would contain. Only the
        // part before it is searched for, so "Sovereign State Error: Exception: requête refusée\n"
        // is looked up without its break.
        EXPECT_EQ(diagnosticLines(QString::fromUtf8(c.console).section('\n', 0, 0)), 0)
            << "console lines stay out of the diagnostics log";
    }
    // Compares only whether the count rose, not by how much, because the gate may rebuild more
    // than once while settling: going from 3 to 5 still passes a row that expects the line.
    EXPECT_EQ(diagnosticLines(kLockLine) > lockLinesBefore, c.lockLine);
    if (c.screenshot) {
        // The theme applies to the whole application, so it is set only for rows that save
        // pictures, after their checks are done.
        framework::AppTheme::apply(*qApp, QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"));
        gate->show();
        // A wide and a narrow window, to show the layout in both shapes; the row's name goes into
        // the picture's name, as in auth_checker_FactorLoading.
        for (const QSize size : {QSize(1280, 720), QSize(600, 900)}) {
            quorvantis::testing::saveScreenshot(*gate, QStringLiteral("auth_checker_") + c.name, size);
        }
    }
}

// Uses the row's name as the suffix, so a failure reads
// Steps/AuthCheckerChoiceTest.ShowsTheScreenOfTheFirstStepThatDecides/FactorFailed instead of
// ending in an index.
INSTANTIATE_TEST_SUITE_P(Steps, AuthCheckerChoiceTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class AuthCheckerTest : public AuthCheckerFixture {};

TEST_F(AuthCheckerTest, TheLockLineIsWrittenAtEveryRebuildThatReachesTheLock) {
    makeGate(with([](Values& v) { v.unlocked = false; }));
    settle();
    // Counted after the first build has settled, so the line it wrote is part of the baseline and
    // the two changes below must add exactly two.
    const int before = diagnosticLines(kLockLine);
    // The phone does not alter the choice while the session is locked, but changing it rebuilds
    // the gate. The two numbers differ so that each is a real change, and settling in between
    // keeps them from merging into one rebuild.
    gateScope->notifier(auth::pendingMfaPhoneProvider).setState(QStringLiteral("+33600000000"));
    settle();
    gateScope->notifier(auth::pendingMfaPhoneProvider).setState(QStringLiteral("+33611111111"));
    settle();
    EXPECT_EQ(diagnosticLines(kLockLine), before + 2);
    EXPECT_EQ(gate->choice().screen, Screen::biometricUnlock);
}

// Which provider an error view's retry rebuilds.
struct RetryCase {
    const char* name;
    Values values;
    // A pointer to member, because the table is made without a fixture object; the test applies it
    // to itself to reach its own counter.
    std::shared_ptr<int> AuthCheckerFixture::*builds;
};

class AuthCheckerRetryTest : public AuthCheckerFixture, public ::testing::WithParamInterface<RetryCase> {};

// Clicks retry on a view whose provider keeps failing, then compares build counts: the failed
// provider must go up by one while unrelated ones stay put.
TEST_P(AuthCheckerRetryTest, RetryRebuildsTheFailedProviderOnly) {
    makeGate(GetParam().values);
    settle();
    ASSERT_EQ(gate->choice().screen, Screen::error);
    const int userBefore = *userBuilds;
    const int factorBefore = *factorBuilds;
    const int identityBefore = *identityBuilds;
    // Refers to the fixture's own pointer, so the comparisons below ask which counter this is, not
    // whether two counts happen to be equal.
    std::shared_ptr<int>& failed = this->*GetParam().builds;
    const int failedBefore = *failed;
    gate->page()->findChild<QAbstractButton*>("authCheckerRetry")->click();
    settle();
    EXPECT_EQ(*failed, failedBefore + 1);
    // Rebuilding the signed-in user rebuilds the factor check that follows it; nothing else moves.
    if (failed != userBuilds) {
        EXPECT_EQ(*userBuilds, userBefore);
    }
    if (failed != identityBuilds) {
        EXPECT_EQ(*identityBuilds, identityBefore);
    }
    // The factor's count is checked only in the recovery phrase case: in the others the factor is
    // either the failed provider itself or follows the rebuilt user.
    if (failed == identityBuilds) {
        EXPECT_EQ(*factorBuilds, factorBefore);
    }
    // Still failing: the error view again, with its buttons.
    EXPECT_EQ(gate->choice().screen, Screen::error);
    EXPECT_NE(gate->page()->findChild<QAbstractButton*>("authCheckerRetry"), nullptr);
}

// Covers the three steps whose failure gives an error view; each row pairs the failing value with
// the counter its retry must raise.
INSTANTIATE_TEST_SUITE_P(
    Failures, AuthCheckerRetryTest,
    ::testing::Values(RetryCase{"SignedInUser", with([](Values& v) { v.user = Scripted::error; }),
                                &AuthCheckerFixture::userBuilds},
                      RetryCase{"Factor", with([](Values& v) { v.factor = Scripted::error; }),
                                &AuthCheckerFixture::factorBuilds},
                      RetryCase{"RecoveryPhrase", with([](Values& v) { v.identity = Scripted::error; }),
                                &AuthCheckerFixture::identityBuilds}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AuthCheckerTest, TheErrorViewsSignOutSignsOutThroughTheController) {
    const std::string uid = createUser("erreur@quorvantis.test", "pass-1234");
    // Signs in for real although the gate's user is scripted, so that the button has a session to
    // end and the last check can see it gone.
    signInDirectly("erreur@quorvantis.test", "pass-1234");
    makeGate(with([](Values& v) { v.factor = Scripted::error; }));
    settle();
    ASSERT_EQ(gate->choice().screen, Screen::error);
    // Opened explicitly, so the closed state checked at the end can only come from signing out.
    gateScope->notifier(auth::sessionUnlockedProvider).setState(true);
    gate->page()->findChild<QAbstractButton*>("authCheckerSignOut")->click();
    // Two conditions in one: the controller has settled on data, neither loading nor failed, and
    // that data holds no user. An absent value alone would not tell a sign-out from a state still
    // loading.
    ASSERT_TRUE(waitUntil([&] {
        const auto& state = gateScope->read(auth::authControllerProvider);
        return state.hasData() && !state.valueOrNull()->has_value();
    }));
    EXPECT_FALSE(gateScope->read(auth::sessionUnlockedProvider));
    EXPECT_FALSE(runTask(auth.currentUser()).has_value()) << uid;
}

TEST_F(AuthCheckerTest, ASignInWithAFactorGoesPastTheEnrolmentWithoutBuildingIt) {
    createUser("facteur@quorvantis.test", "pass-1234", "+33611112222");
    makeGate(with([](Values& v) { v.realSession = true; }));
    // Waits for the login screen first, so the gate has already worked through the signed-out
    // state, whose factor result must not carry over to the new user.
    ASSERT_TRUE(waitUntil([&] { return gate->choice().screen == Screen::login; }));
    ::testing::internal::CaptureStdout();
    // The helper's own assertions only return from the helper; this wrapper ends the test as well
    // if the sign-in fails.
    ASSERT_NO_FATAL_FAILURE(signInWithSecondFactor("facteur@quorvantis.test", "pass-1234", "+33611112222"));
    // Home needs an unlocked session as well as a factor, so the lock is opened here whatever the
    // sign-in left in it.
    gateScope->notifier(auth::sessionUnlockedProvider).setState(true);
    ASSERT_TRUE(waitUntil([&] { return gate->choice().screen == Screen::home; }));
    const std::string console = ::testing::internal::GetCapturedStdout();
    // Reaching home does not rule out a brief detour through enrolment; the captured output would
    // show it, since the gate writes this line when it chooses that screen.
    EXPECT_EQ(console.find("MFA: Enrollment required"), std::string::npos)
        << "the factor check of the signed-out user is not the new user's";
}

TEST_F(AuthCheckerTest, OnboardingsCompletionGoesHomeThroughCompleteOnboarding) {
    makeGate(with([](Values& v) { v.onboarding = Scripted::no; }));
    settle();
    auto* onboarding = qobject_cast<shell::OnboardingScreen*>(gate->page());
    ASSERT_NE(onboarding, nullptr);
    std::vector<Screen> seen;
    // The subscription is kept in a variable so that it lasts until the end of the test; it starts
    // before the completion so that the loading state is recorded too.
    const auto subscription =
        gateScope->listen(shell::onboardingCompletedProvider,
                          [&](const auto*, const framework::state::AsyncValue<bool>& value) {
                              // The screens serve as plain markers here: waiting for a loading
                              // value, home for one that has settled.
                              seen.push_back(value.isLoading() ? Screen::waiting : Screen::home);
                          });
    // Completes through the screen itself, so the path from its finish to the provider is part of
    // the test.
    runTask(onboarding->finishOnboarding());
    ASSERT_TRUE(waitUntil([&] { return gate->choice().screen == Screen::home; }));
    EXPECT_EQ(gate->page()->objectName(), "homePage");
    EXPECT_EQ(seen, (std::vector<Screen>{Screen::waiting, Screen::home})) << "loading, then the flag";
    // Shows that the completion was also written to storage, as the text "true", and not just held
    // in the provider.
    EXPECT_EQ(secureStorage.entries.value("has_completed_onboarding"), "true");
}

} // namespace QV_UNIT_ID
} // namespace
