// The first action onboarding hands the home layout: opened once, left alone when it is something else
// or the layout is gone, and a storage failure that leaves the home as it is.
#include "../../support/await_task.h"
#include "../../support/fake_secure_storage.h"
#include "shell/onboarding/consume_pending_first_action.h"
#include "shell/store/secure_storage_provider.h"
#include "tasks/mounted_guard.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using quorvantis::framework::Navigator;
using quorvantis::testing::FakeSecureStorage;

namespace {
namespace QV_UNIT_ID {

// A navigator with one home page and a fake store that the code under test reaches through the
// scope's override. storage is declared before scope because the override keeps its address.
class ConsumePendingFirstActionTest : public ::testing::Test {
protected:
    FakeSecureStorage storage;
    quorvantis::framework::state::ProviderContainer scope{
        std::vector{quorvantis::shell::secureStorageProvider.overrideWithValue(&storage)}};
    Navigator navigator{[] {
        auto* home = new QWidget();
        home->setObjectName(QStringLiteral("home"));
        return home;
    }};
    // Counts calls of the page factory, so a page that was made but never opened would show too.
    int pagesMade = 0;

    // The returned factory captures the fixture and must not be called after it is gone.
    Navigator::PageFactory newNotarisation() {
        return [this] {
            ++pagesMade;
            auto* page = new QWidget();
            page->setObjectName(QStringLiteral("newNotarisation"));
            return page;
        };
    }
    void consume(bool desktop) {
        // The first route is the home even when another page lies above it, as in the second
        // consume of a pass.
        QWidget& home = *navigator.routes().front().page;
        auto task = desktop
                        ? quorvantis::shell::consumePendingFirstActionDesktop(scope, home, newNotarisation())
                        : quorvantis::shell::consumePendingFirstActionMobile(scope, home, newNotarisation());
        quorvantis::testing::awaitTask(std::move(task));
    }
};

TEST_F(ConsumePendingFirstActionTest, AStartedNotarisationIsDeletedThenOpenedOnceAboveTheHome) {
    for (const bool desktop : {true, false}) {
        SCOPED_TRACE(desktop ? "desktop" : "mobile");
        // Removes the page opened by the previous pass, so that the desktop and mobile variants
        // both start from the home alone.
        while (navigator.pop()) {
        }
        pagesMade = 0;
        storage.entries.insert(QStringLiteral("pending_first_action"), QStringLiteral("notarisation"));
        consume(desktop);
        EXPECT_FALSE(storage.entries.contains(QStringLiteral("pending_first_action")));
        EXPECT_EQ(storage.removed.last(), "pending_first_action");
        // Stops the test here if nothing was opened, since the lines below describe the second
        // route.
        ASSERT_EQ(navigator.routes().size(), 2u);
        EXPECT_EQ(navigator.top()->objectName(), "newNotarisation");
        EXPECT_EQ(navigator.routes().front().page->objectName(), "home");
        // A second home layout later finds nothing.
        consume(desktop);
        // Still 1 after two calls: the first deleted the entry, so the second had nothing to open.
        EXPECT_EQ(pagesMade, 1);
    }
}

// The stored text must match exactly: "notarisation " with a trailing blank is not an action. An
// entry that cannot be deleted opens nothing either, otherwise it would be opened again by each
// later home layout.
TEST_F(ConsumePendingFirstActionTest, AnythingElseOrAGoneLayoutOrAFailingStoreLeavesTheHomeAsItIs) {
    const struct {
        const char* name;
        QString stored;
        bool layoutGone;
        bool failReads;
        bool failRemoves;
    } cases[] = {
        {"other text", QStringLiteral("notarisation "), false, false, false},
        {"unreadable", QStringLiteral("notarisation"), false, true, false},
        {"not deletable", QStringLiteral("notarisation"), false, false, true},
        // Last: the layout stays gone.
        {"layout gone first", QStringLiteral("notarisation"), true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storage.entries.insert(QStringLiteral("pending_first_action"), c.stored);
        // Both flags are set in each case, which also clears a failure left by the case before.
        storage.failReads = c.failReads;
        storage.failRemoves = c.failRemoves;
        if (c.layoutGone) {
            // Marks the page as removed without deleting it, so the navigator and the checks below
            // can go on using it.
            quorvantis::framework::MountedGuard::markRemoved(*navigator.routes().front().page);
        }
        consume(true);
        EXPECT_EQ(storage.entries.value(QStringLiteral("pending_first_action")), c.stored);
        EXPECT_EQ(navigator.routes().size(), 1u);
        // Never reset in the loop, so it shows that no case so far has made a page.
        EXPECT_EQ(pagesMade, 0);
    }
}

} // namespace QV_UNIT_ID
} // namespace
