// The background lock against a lifecycle and a clock that the test moves, over scripted session states.
#include "background_lock.h"
#include "fake_app_lifecycle.h"
#include "scripted_session.h"
#include "session_providers.h"
#include "state/provider_container.h"
#include "wait_until.h"

#include <QStringList>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace std::chrono_literals;
using quorvantis::auth::BackgroundLock;
using quorvantis::auth::mfaEnrolledProvider;
using quorvantis::auth::sessionUnlockedProvider;
using quorvantis::framework::AppLifecycle;
using quorvantis::framework::state::ProviderContainer;
using quorvantis::testing::FakeAppLifecycle;
using quorvantis::testing::Scripted;
using quorvantis::testing::scriptedFuture;
using quorvantis::testing::scriptedSignedInUser;
using quorvantis::testing::waitUntil;
using State = AppLifecycle::State;

namespace {
namespace QV_UNIT_ID {

// One thing that happens: the clock moves on, then a lifecycle state is reported alone.
struct Step {
    std::chrono::milliseconds after;
    State state;
};

// One row of the table: the session the lock finds, the steps it lives through, and what must hold
// after the last step.
struct LockCase {
    const char* name;
    Scripted user;
    Scripted factor;
    std::vector<Step> steps;
    // Whether the session must end locked. It also decides whether the locking line may appear in
    // the log.
    bool locked;
    // Whether a pause must still be on record at the end, checked on both the flag and the stored
    // time.
    bool pausedAfter;
    std::vector<const char*> lines; // in this order among the lines written
};

const char kPaused[] = "[AUTH_CHECKER] App mise en pause en arrière-plan.";
const char kQuick[] = "[AUTH_CHECKER] Reprise rapide (< 2s). Pas de verrouillage requis.";
const char kLock[] = "[AUTH_CHECKER] Verrouillage de la session après pause prolongée en arrière-plan.";
const char kNoPause[] =
    "[AUTH_CHECKER] Reprise sans passage par \"paused\" (probable overlay Face ID/Touch ID ou "
    "permission). Pas de verrouillage.";

// The whole length sits on the step that follows paused, and the other steps take no time. With
// 1900 ms, hidden, inactive and resumed all come 1900 ms after paused, so the pause measured at
// resumed is exactly length.
std::vector<Step> pauseFor(std::chrono::milliseconds length) {
    return {{0ms, State::inactive},  {0ms, State::hidden},   {0ms, State::paused},
            {length, State::hidden}, {0ms, State::inactive}, {0ms, State::resumed}};
}

// Pauses count in whole seconds, cut down: 1900 ms gives 1 and does not lock, 2000 ms gives 2 and
// does. In TheSecondOfTwoPausesCounts the second paused restarts the measure, so 1500 ms gives 1;
// counted from the first it would be 6500 ms and lock. InactiveAndHiddenKeepThePause never reaches
// resumed, so its pause stays on record. The rows with a missing user or an unsettled factor show
// that a resume clears the pause even when nothing is locked.
const std::vector<LockCase> kCases = {
    {"Pause1900msIsOneSecond",
     Scripted::yes,
     Scripted::yes,
     pauseFor(1900ms),
     false,
     false,
     {kPaused, "[AUTH_CHECKER] App ressuscitée de l'arrière-plan. Durée: 1 secondes.", kQuick}},
    {"PauseOfExactlyTwoSecondsLocks",
     Scripted::yes,
     Scripted::yes,
     pauseFor(2000ms),
     true,
     false,
     {kPaused, "[AUTH_CHECKER] App ressuscitée de l'arrière-plan. Durée: 2 secondes.", kLock}},
    {"PauseOfFiveSecondsLocks",
     Scripted::yes,
     Scripted::yes,
     pauseFor(5000ms),
     true,
     false,
     {"[AUTH_CHECKER] App ressuscitée de l'arrière-plan. Durée: 5 secondes.", kLock}},
    {"ResumeWithoutPauseLocksNothing",
     Scripted::yes,
     Scripted::yes,
     {{0ms, State::inactive}, {10s, State::resumed}},
     false,
     false,
     {"[AUTH_CHECKER] onLifecycleStateChanged: inactive", "[AUTH_CHECKER] onLifecycleStateChanged: resumed",
      kNoPause}},
    {"TheSecondOfTwoPausesCounts",
     Scripted::yes,
     Scripted::yes,
     {{0ms, State::paused}, {5s, State::hidden}, {0ms, State::paused}, {1500ms, State::resumed}},
     false,
     false,
     {"[AUTH_CHECKER] App ressuscitée de l'arrière-plan. Durée: 1 secondes.", kQuick}},
    {"InactiveAndHiddenKeepThePause",
     Scripted::yes,
     Scripted::yes,
     {{0ms, State::paused}, {1s, State::hidden}, {1s, State::inactive}, {1s, State::hidden}},
     false,
     true,
     {kPaused, "[AUTH_CHECKER] onLifecycleStateChanged: hidden",
      "[AUTH_CHECKER] onLifecycleStateChanged: inactive"}},
    {"SignedOutLocksNothingAndClears",
     Scripted::no,
     Scripted::yes,
     pauseFor(5s),
     false,
     false,
     {"[AUTH_CHECKER] App ressuscitée de l'arrière-plan. Durée: 5 secondes."}},
    {"FactorLoadingLocksNothingAndClears",
     Scripted::yes,
     Scripted::loading,
     pauseFor(5s),
     false,
     false,
     {"[AUTH_CHECKER] App ressuscitée de l'arrière-plan. Durée: 5 secondes."}},
    {"FactorFailedLocksNothingAndClears",
     Scripted::yes,
     Scripted::error,
     pauseFor(5s),
     false,
     false,
     {"[AUTH_CHECKER] App ressuscitée de l'arrière-plan. Durée: 5 secondes."}},
    {"NoFactorLocksNothing",
     Scripted::yes,
     Scripted::no,
     pauseFor(5s),
     false,
     false,
     {"[AUTH_CHECKER] App ressuscitée de l'arrière-plan. Durée: 5 secondes."}},
};

class BackgroundLockTest : public ::testing::TestWithParam<LockCase> {};

TEST_P(BackgroundLockTest, LocksOnlyAfterTwoWholeSecondsForASignedInUserWithAFactor) {
    const LockCase& c = GetParam();
    std::vector<quorvantis::framework::state::ProviderOverride> overrides;
    overrides.push_back(scriptedSignedInUser(c.user));
    overrides.push_back(scriptedFuture(mfaEnrolledProvider, c.factor));
    ProviderContainer container(std::move(overrides));
    // Starts unlocked, so the value read at the end shows whether the steps locked the session.
    container.notifier(sessionUnlockedProvider).setState(true);
    // A factor still loading would be a different case, so the others wait until theirs has
    // settled. The loading case skips the wait, which asks for the very end of loading.
    if (c.factor != Scripted::loading) {
        ASSERT_TRUE(waitUntil([&] { return !container.read(mfaEnrolledProvider).isLoading(); }));
    }

    FakeAppLifecycle lifecycle;
    // Starts 123.456 ms past a whole second. After 1900 ms the clock stands at 2.023 s past that
    // second, so cutting both times to seconds before subtracting would give 2 instead of the
    // expected 1.
    auto now = std::chrono::system_clock::time_point(std::chrono::hours(480000)) + 123456us;
    QStringList lines;
    // The clock and the log sink capture now and lines by reference: moving now is what makes time
    // pass for the lock.
    auto lock = std::make_unique<BackgroundLock>(
        container, lifecycle, [&] { return now; }, [&](const QString& line) { lines << line; });
    EXPECT_EQ(lines, QStringList{"[AUTH_CHECKER] Observateur de cycle de vie enregistré."});
    for (const Step& step : c.steps) {
        // The clock moves before the report, so the lock reads the new time while it handles the
        // state.
        now += step.after;
        lifecycle.report(step.state);
    }

    EXPECT_EQ(container.read(sessionUnlockedProvider), !c.locked);
    EXPECT_EQ(lock->wasPaused(), c.pausedAfter);
    EXPECT_EQ(lock->pausedAt().has_value(), c.pausedAfter);
    // Each expected line is searched for after the previous match: found at 4, the next search
    // starts at 5. A missing line gives -1, which fails the check but leaves from alone, so the
    // later lines are still checked.
    qsizetype from = 0;
    for (const char* line : c.lines) {
        const qsizetype at = lines.indexOf(QString::fromUtf8(line), from);
        EXPECT_GE(at, from) << line << "\n" << lines.join('\n').toStdString();
        from = at < 0 ? from : at + 1;
    }
    // Holds for rows whose list names no locking line too, so an unexpected one fails there.
    EXPECT_EQ(lines.contains(kLock), c.locked);
    // Every reported state is named, each on its own line.
    EXPECT_EQ(lines.filter("[AUTH_CHECKER] onLifecycleStateChanged: ").size(), qsizetype(c.steps.size()));

    // Destroying the lock must write the removal line, and write it last.
    lock.reset();
    EXPECT_EQ(lines.last(), "[AUTH_CHECKER] Observateur de cycle de vie retiré.");
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BackgroundLockTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace QV_UNIT_ID
} // namespace
