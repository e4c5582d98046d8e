/*
 * Drives a Navigator through its stack operations and compares the whole stack as "route:page"
 * strings. The root page comes from a factory that counts its calls, so its name tells whether the
 * root was kept or built again. Screens can also be awaited: a pop with a value resumes the
 * coroutine waiting on that screen, while a replacement or the end of the navigator resumes it
 * with an invalid QVariant. Those resumptions and the deletion of removed pages are awaited with
 * waitUntil.
 */
#include "../../../support/wait_until.h"
#include "../deferred_delete.h"
#include "navigation/navigator.h"
#include "tasks/mounted_guard.h"

#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>
#include <optional>

namespace fw = quorvantis::framework;
using quorvantis::testing::deleted;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

QWidget* page(const QString& name) {
    auto* widget = new QLabel(name);
    widget->setObjectName(name);
    return widget;
}

class NavigatorTest : public ::testing::Test {
protected:
    QStringList names() const {
        QStringList result;
        for (const auto& route : navigator.routes()) {
            result << route.name + ":" + route.page->objectName();
        }
        return result;
    }

    // Declared before navigator, as members are initialised in this order and the factory uses the
    // counter.
    int rootBuilds = 0;
    fw::Navigator navigator{[this] {
        ++rootBuilds;
        return page(QStringLiteral("gate%1").arg(rootBuilds));
    }};
};

TEST_F(NavigatorTest, PushReplaceAndPopWorkOnTheTopOfTheStack) {
    EXPECT_EQ(names(), QStringList{"/:gate1"});
    navigator.push(page("home"), "home");
    navigator.push(page("detail"));
    EXPECT_EQ(navigator.currentWidget()->objectName(), "detail");
    // Only the top is exchanged: detail goes and home stays beneath, where the next pop finds it.
    navigator.replace(page("vault"), "vault");
    EXPECT_EQ(names(), (QStringList{"/:gate1", "home:home", "vault:vault"}));
    EXPECT_TRUE(navigator.pop());
    EXPECT_EQ(navigator.currentWidget()->objectName(), "home");
    EXPECT_TRUE(navigator.maybePop());
    // Only the root is left now; both calls refuse to remove it and leave the stack as it is.
    EXPECT_FALSE(navigator.maybePop());
    EXPECT_FALSE(navigator.pop());
    EXPECT_EQ(names(), QStringList{"/:gate1"});
}

TEST_F(NavigatorTest, PushAndRemoveUntilKeepsOnlyWhatThePredicateAccepts) {
    navigator.push(page("home"), "home");
    navigator.push(page("explorer"), "explorer");
    // Explorer is removed and home accepted. gate1 stays although its name does not match, because
    // removal stops at the first accepted route.
    navigator.pushAndRemoveUntil(page("vault"), "vault",
                                 [](const auto& route) { return route.name == "home"; });
    EXPECT_EQ(names(), (QStringList{"/:gate1", "home:home", "vault:vault"}));
    // A predicate that accepts nothing clears the root as well, and the new page becomes the first
    // route.
    navigator.pushAndRemoveUntil(page("home2"), "home", [](const auto&) { return false; });
    EXPECT_EQ(names(), QStringList{"home:home2"});
}

TEST_F(NavigatorTest, PopToRootKeepsAFirstRouteNamedSlash) {
    navigator.push(page("home"), "home");
    navigator.push(page("vault"), "vault");
    navigator.popToRoot();
    EXPECT_EQ(names(), QStringList{"/:gate1"});
    // A count of 1 shows that the first root page was kept, not rebuilt under the same name.
    EXPECT_EQ(rootBuilds, 1);
}

TEST_F(NavigatorTest, PopToRootBringsSlashBackWhenTheFirstRouteHasAnotherName) {
    // This removes gate1, so popToRoot has to call the factory a second time, which gives gate2.
    navigator.pushAndRemoveUntil(page("home"), "home", [](const auto&) { return false; });
    navigator.push(page("vault"), "vault");
    navigator.popToRoot();
    EXPECT_EQ(names(), QStringList{"/:gate2"});
    EXPECT_EQ(navigator.currentWidget()->objectName(), "gate2");
}

TEST_F(NavigatorTest, APushedScreenGivesBackWhatItIsPoppedWith) {
    std::optional<QVariant> chosen;
    std::optional<QVariant> replaced;
    auto picker = [&]() -> QCoro::Task<> {
        chosen = co_await navigator.pushForResult(page("picker"), "picker");
    };
    auto started = picker();
    // Help lies above the picker, so the first pop closes help and its value must not reach the
    // coroutine waiting on the picker.
    navigator.push(page("help"), "help");
    navigator.pop(QStringLiteral("ignored"));
    EXPECT_FALSE(chosen);
    navigator.pop(QStringLiteral("#557A61"));
    ASSERT_TRUE(waitUntil([&] { return chosen.has_value(); }));
    EXPECT_EQ(chosen->toString(), "#557A61");

    auto other = [&]() -> QCoro::Task<> {
        replaced = co_await navigator.pushForResult(page("form"), "form");
    };
    auto startedOther = other();
    navigator.replace(page("home"), "home");
    ASSERT_TRUE(waitUntil([&] { return replaced.has_value(); }));
    EXPECT_FALSE(replaced->isValid());

    std::optional<QVariant> abandoned;
    // A navigator of its own, so it can be destroyed while a coroutine still waits on one of its
    // screens.
    auto doomed = std::make_unique<fw::Navigator>([] { return page("gate"); });
    auto last = [&]() -> QCoro::Task<> {
        abandoned = co_await doomed->pushForResult(page("sheet"));
    };
    auto startedLast = last();
    doomed.reset();
    ASSERT_TRUE(waitUntil([&] { return abandoned.has_value(); }));
    EXPECT_FALSE(abandoned->isValid());
}

TEST_F(NavigatorTest, ARemovedScreenIsUnmountedAtOnceAndDeletedLater) {
    auto* detail = page("detail");
    navigator.push(detail, "detail");
    // The guard tells whether the page still counts as shown, the QPointer whether the object
    // still exists; after a pop the first changes at once, the second later.
    const fw::MountedGuard guard(detail);
    QPointer<QWidget> watched(detail);
    EXPECT_TRUE(guard.mounted());
    navigator.pop();
    EXPECT_FALSE(guard.mounted());
    EXPECT_TRUE(waitUntil([&] { return deleted(watched); }));
    EXPECT_EQ(fw::Navigator::of(navigator.currentWidget()), &navigator);
}

} // namespace QV_UNIT_ID
} // namespace
