// The windows' lifecycle on the real display: a window hidden or minimised and then shown and activated.
#include "../../../support/wait_until.h"
#include "lifecycle/window_lifecycle.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

using quorvantis::framework::AppLifecycle;
using quorvantis::framework::WindowLifecycle;
using quorvantis::testing::waitUntil;
using State = AppLifecycle::State;

namespace {
namespace QV_UNIT_ID {

// Records each state the lifecycle reports, so a test can compare the whole path and not just
// where it ends.
class WindowLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        QObject::connect(&lifecycle, &AppLifecycle::stateChanged,
                         [this](State state) { seen.push_back(state); });
        window.resize(400, 300);
    }

    // Shown, raised and given the focus, as a user bringing the window back does.
    void bringToFront() {
        window.showNormal();
        window.raise();
        window.activateWindow();
        // Activation is asynchronous, hence the wait. A failed assertion here ends this method but
        // not the test that called it; the tests then wait for resumed themselves.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    WindowLifecycle lifecycle;
    QWidget window;
    std::vector<State> seen;
};

TEST_F(WindowLifecycleTest, NothingBeforeAWindowIsShownThenResumed) {
    // The window already exists as an object here, but it has not been shown.
    EXPECT_EQ(lifecycle.state(), State::detached);
    bringToFront();
    ASSERT_TRUE(waitUntil([&] { return lifecycle.state() == State::resumed; }));
}

TEST_F(WindowLifecycleTest, HiddenThenShownPassesThroughEveryStateBetween) {
    bringToFront();
    ASSERT_TRUE(waitUntil([&] { return lifecycle.state() == State::resumed; }));
    // Drops the states recorded while the window came up, so the comparison below covers the
    // hiding alone.
    seen.clear();
    window.hide();
    ASSERT_TRUE(waitUntil([&] { return lifecycle.state() == State::paused; }));
    // The intermediate states are reported one by one and in order, with no jump from resumed to
    // paused.
    EXPECT_EQ(seen, (std::vector<State>{State::inactive, State::hidden, State::paused}));

    seen.clear();
    bringToFront();
    ASSERT_TRUE(waitUntil([&] { return lifecycle.state() == State::resumed; }));
    // The same path backwards. paused is where it starts, so it is not reported again and hidden
    // comes first.
    EXPECT_EQ(seen, (std::vector<State>{State::hidden, State::inactive, State::resumed}));
}

TEST_F(WindowLifecycleTest, MinimisedIsPausedAndShownAgainIsResumed) {
    bringToFront();
    ASSERT_TRUE(waitUntil([&] { return lifecycle.state() == State::resumed; }));
    seen.clear();
    window.showMinimized();
    ASSERT_TRUE(waitUntil([&] { return lifecycle.state() == State::paused; }))
        << "state " << AppLifecycle::nameOf(lifecycle.state()).toStdString();
    // Only the final state is compared here, not the path to it.
    EXPECT_EQ(seen.back(), State::paused);

    seen.clear();
    bringToFront();
    ASSERT_TRUE(waitUntil([&] { return lifecycle.state() == State::resumed; }))
        << AppLifecycle::nameOf(lifecycle.state()).toStdString() << " vis "
        << window.windowHandle()->visibility() << " app " << QGuiApplication::applicationState() << " min "
        << window.isMinimized();
    EXPECT_EQ(seen.back(), State::resumed);
    // Even after minimising, the way back from paused begins with hidden.
    EXPECT_EQ(seen.front(), State::hidden);
}

} // namespace QV_UNIT_ID
} // namespace
