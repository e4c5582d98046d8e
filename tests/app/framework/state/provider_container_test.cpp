/*
 * Exercises the state container: how providers are built, cached, rebuilt, overridden and disposed
 * of, and how listeners hear of changes. Most tests define providers as locals, subscribe or read
 * through a container, change a source and compare the recorded values or build counts. Disposal
 * is decided on a later turn of the event loop, so tests about lifetime run the loop before they
 * look. Asynchronous providers wait on values the tests resolve by hand, which fixes the order of
 * results. Captured locals must outlive the container that calls into them.
 */
#include "../../../support/wait_until.h"
#include "errors/app_exception.h"
#include "state/future_provider.h"
#include "state/notifier_provider.h"
#include "state/provider.h"
#include "state/provider_container.h"
#include "state/settled_value.h"
#include "state/state_provider.h"
#include "state/stream_provider.h"
#include "state/widget_ref.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fw = quorvantis::framework;
using namespace quorvantis::framework::state;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// Lets the event loop run the queued disposal checks.
void settle() {
    // The condition never holds, so waitUntil uses up its whole limit of 30 and keeps processing
    // events meanwhile.
    waitUntil([] { return false; }, 30);
}

struct Counts {
    int builds = 0;
    int disposals = 0;
};

TEST(ProviderContainer, RebuildsAWatcherWhenWhatItWatchesChanges) {
    Counts counts;
    const StateProvider<int> counter("counter", [](Ref&) { return 1; });
    const Provider<int> doubled("doubled", [&](Ref& ref) {
        ++counts.builds;
        return ref.watch(counter) * 2;
    });
    ProviderContainer container;
    std::vector<std::pair<std::optional<int>, int>> heard;
    auto subscription = container.listen(doubled, [&](const int* previous, const int& next) {
        // The previous value arrives as a pointer so that it can be absent. It is copied here,
        // since the record outlives the call.
        heard.emplace_back(previous ? std::optional<int>(*previous) : std::nullopt, next);
    });
    EXPECT_EQ(container.read(doubled), 2);
    container.notifier(counter).setState(5);
    EXPECT_EQ(container.read(doubled), 10);
    container.notifier(counter).setState(5); // equal value: nothing changes
    container.notifier(counter).update([](const int& value) { return value + 1; });
    // One build each for source values 1, 5 and 6, giving 2, 10 and 12. The first is not heard
    // because a plain listen reports changes, not the starting value.
    EXPECT_EQ(counts.builds, 3);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], std::make_pair(std::optional<int>(2), 10));
    EXPECT_EQ(heard[1], std::make_pair(std::optional<int>(10), 12));
}

// `both` depends on the source directly and through plusTen. If it were rebuilt before plusTen, a
// listener would see "2/11"; exactly one notification, "2/12", is allowed.
TEST(ProviderContainer, ADiamondNeverShowsAMixOfOldAndNewValues) {
    const StateProvider<int> source("source", [](Ref&) { return 1; });
    const Provider<int> plusTen("plusTen", [&](Ref& ref) { return ref.watch(source) + 10; });
    const Provider<std::string> both("both", [&](Ref& ref) {
        return std::to_string(ref.watch(source)) + "/" + std::to_string(ref.watch(plusTen));
    });
    ProviderContainer container;
    std::vector<std::string> heard;
    auto subscription =
        container.listen(both, [&](const std::string*, const std::string& next) { heard.push_back(next); });
    container.notifier(source).setState(2);
    EXPECT_EQ(heard, std::vector<std::string>{"2/12"});
}

TEST(ProviderContainer, DisposesAProviderWhenNothingListensOrWatchesAnyMore) {
    Counts leaf;
    Counts root;
    const Provider<int> base("base", [&](Ref& ref) {
        ++root.builds;
        ref.onDispose([&] { ++root.disposals; });
        return 7;
    });
    const Provider<int> derived("derived", [&](Ref& ref) {
        ++leaf.builds;
        ref.onDispose([&] { ++leaf.disposals; });
        return ref.watch(base) + 1;
    });
    const Provider<int> kept(
        "kept", [](Ref&) { return 3; }, Lifetime::keepAlive);
    ProviderContainer container;
    auto subscription = container.listen(derived, [](const int*, const int&) {});
    // This one is read without any listener, so its lifetime setting is all that keeps it through
    // the disposal checks below.
    container.read(kept);
    settle();
    EXPECT_TRUE(container.exists(derived));
    EXPECT_TRUE(container.exists(base));

    // Closing the one subscription releases derived, and with it the watch that kept base alive.
    // Both must go, each running its dispose callback once.
    subscription.close();
    settle();
    EXPECT_FALSE(container.exists(derived));
    EXPECT_FALSE(container.exists(base));
    EXPECT_TRUE(container.exists(kept));
    EXPECT_EQ(leaf.disposals, 1);
    EXPECT_EQ(root.disposals, 1);

    // Used again: built afresh.
    EXPECT_EQ(container.read(derived), 8);
    EXPECT_EQ(leaf.builds, 2);
}

TEST(ProviderContainer, AReadAndAListenInOneStepKeepTheSameValue) {
    int builds = 0;
    const Provider<int> value("value", [&](Ref&) { return ++builds; });
    ProviderContainer container;
    EXPECT_EQ(container.read(value), 1);
    // The read left the provider with no listener. Subscribing before the event loop turns means
    // the pending disposal check finds it in use; a disposal in between would make the last read
    // return 2.
    auto subscription = container.listen(value, [](const int*, const int&) {});
    settle();
    EXPECT_EQ(container.read(value), 1);
}

TEST(ProviderContainer, ARequiredOverrideFailsWithTheProvidersOwnMessageWhenMissing) {
    const auto box =
        Provider<std::shared_ptr<int>>::requiringOverride("box", "box must be overridden at start");
    ProviderContainer bare;
    try {
        bare.read(box);
        FAIL() << "read without the override succeeded";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "box must be overridden at start");
    }

    ProviderContainer overridden({box.overrideWithValue(std::make_shared<int>(42))});
    EXPECT_EQ(*overridden.read(box), 42);
}

TEST(ProviderContainer, OverridesReplaceNotifiersAndAsynchronousProvidersToo) {
    class Fixed : public Notifier<int> {
    protected:
        int build() override { return 41; }
    };
    class Answer : public Fixed {
    protected:
        int build() override { return 42; }
    };
    const NotifierProvider<Fixed> notifier("notifier");
    const FutureProvider<QString> remote(
        "remote", [](Ref&) -> QCoro::Task<QString> { throw fw::AppException("Réseau indisponible."); });
    // A notifier is replaced through a factory for a derived class, a future provider through
    // another build function. Neither original build may run: they would give 41 and an exception.
    ProviderContainer container(
        {notifier.overrideWith([] { return std::make_shared<Answer>(); }),
         remote.overrideWith([](Ref&) -> QCoro::Task<QString> { co_return "local"; })});
    EXPECT_EQ(container.read(notifier), 42);
    // The replacement coroutine never suspends, so its value is there on the first read, with no
    // turn of the event loop.
    EXPECT_EQ(container.read(remote).requireValue(), "local");
}

TEST(ProviderContainer, ARefsListenerEndsWithTheBuildThatRegisteredIt) {
    const StateProvider<int> source("source", [](Ref&) { return 0; });
    const StateProvider<int> trigger("trigger", [](Ref&) { return 0; });
    std::vector<int> heard;
    const Provider<int> follower("follower", [&](Ref& ref) {
        ref.listen(source, [&](const int*, const int& next) { heard.push_back(next); });
        return ref.watch(trigger);
    });
    ProviderContainer container;
    auto subscription = container.listen(follower, [](const int*, const int&) {});
    container.notifier(source).setState(1);
    container.notifier(trigger).setState(1); // rebuild: the old listener goes, a new one comes
    container.notifier(source).setState(2);
    // Had the first build's listener survived the rebuild, the 2 would have been recorded twice.
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
}

TEST(ProviderContainer, ABuildFailureIsRethrownToReadersAndWatchers) {
    const Provider<int> failing("failing", [](Ref&) -> int { throw fw::AppException("Échec du service."); });
    const Provider<int> dependent("dependent", [&](Ref& ref) { return ref.watch(failing) + 1; });
    ProviderContainer container;
    EXPECT_THROW(container.read(failing), fw::AppException);
    // The dependent has no error handling of its own: the exception passes out of ref.watch() with
    // its type intact and fails that build as well.
    EXPECT_THROW(container.read(dependent), fw::AppException);
}

TEST(ProviderContainer, InvalidateRebuildsListenedProvidersAtOnceAndOthersAtTheNextRead) {
    int listenedBuilds = 0;
    int lazyBuilds = 0;
    const Provider<int> listened("listened", [&](Ref&) { return ++listenedBuilds; });
    const Provider<int> lazy(
        "lazy", [&](Ref&) { return ++lazyBuilds; }, Lifetime::keepAlive);
    ProviderContainer container;
    std::vector<int> heard;
    auto subscription =
        container.listen(listened, [&](const int*, const int& next) { heard.push_back(next); });
    container.read(lazy);

    container.invalidate(listened);
    container.invalidate(lazy);
    // The listened provider has already built its second value inside invalidate(), while the
    // unlistened one still stands at one build until it is read.
    EXPECT_EQ(heard, std::vector<int>{2});
    EXPECT_EQ(lazyBuilds, 1);
    EXPECT_EQ(container.read(lazy), 2);
}

TEST(ProviderContainer, ListenCanFireImmediatelyAndStopsAfterClose) {
    const StateProvider<int> value("value", [](Ref&) { return 4; });
    ProviderContainer container;
    std::vector<int> heard;
    auto subscription = container.listen(
        value, [&](const int*, const int& next) { heard.push_back(next); }, true);
    container.notifier(value).setState(5);
    subscription.close();
    container.notifier(value).setState(6);
    EXPECT_EQ(heard, (std::vector<int>{4, 5}));
}

TEST(ProviderContainer, ACycleIsReportedInsteadOfRecursingForever) {
    struct Cycle {
        std::unique_ptr<Provider<int>> a;
        std::unique_ptr<Provider<int>> b;
    } cycle;
    // The lambda reaches b through the struct at call time. It doesn't exist yet on this line, so
    // nothing may read a before both are set.
    cycle.a = std::make_unique<Provider<int>>("a", [&](Ref& ref) { return ref.watch(*cycle.b); });
    cycle.b = std::make_unique<Provider<int>>("b", [&](Ref& ref) { return ref.watch(*cycle.a); });
    ProviderContainer container;
    EXPECT_THROW(container.read(*cycle.a), std::logic_error);
}

// A value that the test resolves by hand.
struct Pending {
    QPromise<int> promise;
    // It must stay declared after promise, because its initialiser uses it.
    QFuture<int> future = promise.future();
    Pending() { promise.start(); }
    // Call it once per object. The result goes in before finish(), which marks the future complete
    // and lets the waiting coroutine go on.
    void resolve(int value) {
        promise.addResult(value);
        promise.finish();
    }
};

// The pointer is taken by value so that the suspended coroutine shares ownership of what it
// awaits. A negative value, such as -1, stands for a failed call.
QCoro::Task<int> awaitPending(std::shared_ptr<Pending> pending) {
    const int value = co_await pending->future;
    if (value < 0) {
        throw fw::AppException("Valeur refusée.");
    }
    co_return value;
}

// A listened future provider whose every build waits for a value the test gives by hand.
class RemoteValue : public ::testing::Test {
protected:
    // One entry per build, in build order: calls[0] belongs to the first build and calls[1] to the
    // one after an invalidate.
    std::vector<std::shared_ptr<Pending>> calls;
    const FutureProvider<int> remote{"remote", [this](Ref&) {
                                         calls.push_back(std::make_shared<Pending>());
                                         return awaitPending(calls.back());
                                     }};
    ProviderContainer container;
    // Subscribing runs the first build, so calls[0] exists before a test body starts. As the last
    // member it is also destroyed first, ahead of the container.
    ProviderSubscription subscription = container.listen(remote, [](const auto*, const auto&) {});
};

TEST_F(RemoteValue, GoesFromLoadingToDataOrErrorAndKeepsThePreviousValueOnAFailedReload) {
    EXPECT_TRUE(container.read(remote).isLoading());
    EXPECT_FALSE(container.read(remote).hasValue());

    calls[0]->resolve(3);
    ASSERT_TRUE(waitUntil([&] { return container.read(remote).hasData(); }));
    EXPECT_EQ(container.read(remote).requireValue(), 3);

    container.invalidate(remote);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(container.read(remote).isLoading());
    // A reload is loading and has a value at the same time: the earlier 3 stays readable, and the
    // failure below must not erase it either.
    EXPECT_EQ(*container.read(remote).valueOrNull(), 3);

    calls[1]->resolve(-1);
    ASSERT_TRUE(waitUntil([&] { return container.read(remote).hasError(); }));
    EXPECT_EQ(*container.read(remote).valueOrNull(), 3);
    EXPECT_THROW(std::rethrow_exception(container.read(remote).error()), fw::AppException);
}

TEST_F(RemoteValue, DropsTheResultOfABuildThatWasReplaced) {
    container.invalidate(remote);
    ASSERT_EQ(calls.size(), 2u);
    // The newer build finishes first with 2, then the replaced one delivers its 1 late. Letting
    // the late result through would put an outdated value back.
    calls[1]->resolve(2);
    ASSERT_TRUE(waitUntil([&] { return container.read(remote).hasData(); }));
    calls[0]->resolve(1);
    settle();
    EXPECT_EQ(container.read(remote).requireValue(), 2);
}

TEST(FutureProvider, SettledValueWaitsForTheOutcome) {
    auto pending = std::make_shared<Pending>();
    const FutureProvider<int> remote("remote", [&](Ref&) { return awaitPending(pending); });
    ProviderContainer container;
    std::optional<int> result;
    auto waiting = [&]() -> QCoro::Task<> {
        result = co_await settledValue(container, remote);
    };
    auto started = waiting();
    // Resolving comes after the coroutine has started, so settledValue has to wait for a result
    // that isn't there yet.
    pending->resolve(9);
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result, 9);
}

// A stream source the test drives, with a record of connection and disconnection.
struct Source {
    // Empty until the provider's build hands over its sink, so something must listen or read
    // before a test uses it.
    std::optional<StreamSink<QString>> sink;
    int connects = 0;
    int disconnects = 0;
};

TEST(StreamProvider, ShowsTheLatestEventAndDisconnectsTheSourceOnDisposal) {
    Source source;
    const StreamProvider<QString> user("user", [&](Ref& ref, StreamSink<QString> sink) {
        ++source.connects;
        source.sink = sink;
        ref.onDispose([&] { ++source.disconnects; });
    });
    ProviderContainer container;
    std::vector<QString> heard;
    auto subscription = container.listen(user, [&](const auto*, const AsyncValue<QString>& next) {
        // After the error the state still carries "bob" as its value but has no data in this
        // sense, so it isn't recorded a second time.
        if (next.hasData()) {
            heard.push_back(*next.valueOrNull());
        }
    });
    EXPECT_TRUE(container.read(user).isLoading());
    source.sink->add("alice");
    source.sink->add("bob");
    source.sink->addError(std::make_exception_ptr(fw::AppException("Flux coupé.")));
    EXPECT_TRUE(container.read(user).hasError());
    EXPECT_EQ(*container.read(user).valueOrNull(), "bob");
    EXPECT_EQ(heard, (std::vector<QString>{"alice", "bob"}));

    // Copied before disposal to play a source that goes on sending after it was disconnected; the
    // copy must notice that the provider is gone.
    const auto staleSink = *source.sink;
    subscription.close();
    settle();
    EXPECT_EQ(source.disconnects, 1);
    EXPECT_FALSE(staleSink.isActive());
    staleSink.add("late"); // dropped without effect
}

class CartNotifier : public Notifier<std::vector<QString>> {
public:
    // Works on a copy and assigns it whole, since listeners are told through setState(). After
    // disposal this would throw at state(), whereas clear() reads nothing first and is simply
    // ignored.
    void add(const QString& item) {
        auto next = state();
        next.push_back(item);
        setState(std::move(next));
    }
    void clear() { setState({}); }

protected:
    std::vector<QString> build() override { return {}; }
};

TEST(NotifierProvider, ChangesItsStateThroughItsOperationsAndIgnoresThemAfterDisposal) {
    const NotifierProvider<CartNotifier> cart("cart");
    ProviderContainer container;
    std::optional<std::weak_ptr<CartNotifier>> kept;
    {
        auto subscription = container.listen(cart, [](const auto*, const auto&) {});
        container.notifier(cart).add("a");
        container.notifier(cart).add("b");
        EXPECT_EQ(container.read(cart), (std::vector<QString>{"a", "b"}));
        // A weak pointer, so that the test itself doesn't hold the notifier while the subscription
        // is still open.
        kept = std::static_pointer_cast<CartNotifier>(container.notifier(cart).shared_from_this());
    }
    // Locked before settle() runs the disposal check. Afterwards the container may have released
    // the notifier, and there would be nothing left to call.
    auto survivor = kept->lock();
    settle();
    EXPECT_FALSE(container.exists(cart));
    ASSERT_TRUE(survivor);
    EXPECT_FALSE(survivor->mounted());
    EXPECT_NO_THROW(survivor->clear()); // its provider is gone: nothing happens
    EXPECT_THROW(survivor->state(), std::logic_error);
}

class ProfileNotifier : public AsyncNotifier<QString> {
public:
    // Public so that a test can reach the notifier through the container and finish its build by
    // hand.
    std::shared_ptr<Pending> pending = std::make_shared<Pending>();

    void rename(const QString& name) { setState(AsyncValue<QString>::data(name)); }

protected:
    QCoro::Task<QString> build() override {
        const int id = co_await pending->future;
        co_return QString("user-%1").arg(id);
    }
};

class FailingProfile : public AsyncNotifier<QString> {
protected:
    // There is no co_await or co_return here, so this is an ordinary function that throws during
    // the call itself, not a coroutine that stores the exception in its task. The provider must
    // turn this into an error state too.
    QCoro::Task<QString> build() override { throw fw::AppException("Profil introuvable."); }
};

TEST(AsyncNotifierProvider, AFailingBuildIsAnErrorState) {
    const AsyncNotifierProvider<FailingProfile> profile("profile");
    ProviderContainer container;
    auto subscription = container.listen(profile, [](const auto*, const auto&) {});
    ASSERT_TRUE(waitUntil([&] { return container.read(profile).hasError(); }));
    EXPECT_FALSE(container.read(profile).hasValue());
    EXPECT_THROW(container.read(profile).requireValue(), fw::AppException);
}

TEST(AsyncNotifierProvider, BuildsAsynchronouslyThenTakesNewStates) {
    const AsyncNotifierProvider<ProfileNotifier> profile("profile");
    ProviderContainer container;
    auto subscription = container.listen(profile, [](const auto*, const auto&) {});
    EXPECT_TRUE(container.read(profile).isLoading());
    // The id 7 passes through build() and comes out as "user-7". The later rename replaces that
    // state directly, without another build.
    container.notifier(profile).pending->resolve(7);
    ASSERT_TRUE(waitUntil([&] { return container.read(profile).hasData(); }));
    EXPECT_EQ(container.read(profile).requireValue(), "user-7");
    container.notifier(profile).rename("alice");
    EXPECT_EQ(container.read(profile).requireValue(), "alice");
}

TEST(WidgetRef, UpdatesTheWidgetAndStopsWithIt) {
    const StateProvider<QString> title("title", [](Ref&) { return QString("Accueil"); });
    ProviderContainer container;
    std::vector<QString> shown;
    struct Screen : QWidget {
        explicit Screen(ProviderContainer& container)
            : ref(container) {}
        // As a member, it ends with the widget, and its watches end with it.
        WidgetRef ref;
    };
    auto screen = std::make_unique<Screen>(container);
    QWidget root;
    container.attachTo(root);
    auto* child = new QWidget(new QWidget(&root));
    // The child sits two levels below the attached root, so the lookup has to climb past a parent
    // that has no container of its own.
    EXPECT_EQ(ProviderContainer::of(child), &container);
    screen->ref.watch(title, [&](const QString& value) { shown.push_back(value); });
    container.notifier(title).setState("Coffre");
    screen.reset();
    settle();
    EXPECT_FALSE(container.exists(title));
    // The first entry comes from watch() itself, which hands over the current value at once; the
    // second comes from the change.
    EXPECT_EQ(shown, (std::vector<QString>{"Accueil", "Coffre"}));
}

} // namespace QV_UNIT_ID
} // namespace
