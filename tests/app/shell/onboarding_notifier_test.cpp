// The completion flag in secure storage: what counts as completed, and completing it.
#include "../../support/await_task.h"
#include "../../support/fake_secure_storage.h"
#include "shell/onboarding/onboarding_providers.h"
#include "shell/store/secure_storage_provider.h"
#include "state/provider_container.h"

#include <gtest/gtest.h>
#include <memory>

using quorvantis::shell::onboardingCompletedProvider;
using quorvantis::testing::FakeSecureStorage;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// Each container reads the flag through a storage override that points at the fixture's own fake.
// The storage is declared first and so is destroyed last, after the container that points to it.
class OnboardingNotifierTest : public ::testing::Test {
protected:
    FakeSecureStorage storage;
    std::unique_ptr<quorvantis::framework::state::ProviderContainer> scope;

    // Also called by hand to start again with a new container, which carries no state over from
    // the previous one.
    void SetUp() override {
        scope = std::make_unique<quorvantis::framework::state::ProviderContainer>(
            std::vector{quorvantis::shell::secureStorageProvider.overrideWithValue(&storage)});
    }
    const quorvantis::framework::state::AsyncValue<bool>& state() {
        return scope->read(onboardingCompletedProvider);
    }
    bool settled() { return !state().isLoading(); }
};

// Covers what a stored value means. The comparison is exact, so neither case nor spaces are
// forgiven, and a read that fails gives the value false instead of an error.
TEST_F(OnboardingNotifierTest, OnlyTheFourCharactersTrueCountAsCompletedAndAFailedReadAsNot) {
    const struct {
        const char* name;
        std::optional<QString> stored;
        bool failRead;
        bool completed;
    } cases[] = {
        {"true", QStringLiteral("true"), false, true},
        {"upper case", QStringLiteral("TRUE"), false, false},
        {"leading space", QStringLiteral(" true"), false, false},
        {"absent", std::nullopt, false, false},
        {"unreadable", QStringLiteral("true"), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storage.entries.clear();
        if (c.stored) {
            storage.entries.insert(QStringLiteral("has_completed_onboarding"), *c.stored);
        }
        storage.failReads = c.failRead;
        // The container made before the test body has seen an empty storage. A new one is needed
        // once the entry and the failure switch are set.
        SetUp();
        ASSERT_TRUE(waitUntil([&] { return settled(); }));
        ASSERT_TRUE(state().hasValue()) << "a failed read is no error state";
        EXPECT_EQ(*state().valueOrNull(), c.completed);
    }
}

TEST_F(OnboardingNotifierTest, CompletingWritesTheFlagOrHoldsTheWriteFailureWithoutThrowing) {
    // The first read has to be over before completing, so that the states checked below come from
    // the completion.
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    storage.failWrites = true;
    auto& notifier = scope->notifier(onboardingCompletedProvider);
    auto task = notifier.completeOnboarding();
    EXPECT_NO_THROW(quorvantis::testing::awaitTask(std::move(task)));
    EXPECT_TRUE(state().hasError());
    EXPECT_FALSE(storage.entries.contains(QStringLiteral("has_completed_onboarding")));

    storage.failWrites = false;
    // The flag gathers over all notifications with |=, since the last one, which carries the
    // value, is no longer loading and would otherwise wipe it out.
    bool sawLoading = false;
    // Held in a local so that the subscription lasts through the completion.
    auto subscription = scope->listen(onboardingCompletedProvider,
                                      [&](const auto*, const auto& next) { sawLoading |= next.isLoading(); });
    quorvantis::testing::awaitTask(notifier.completeOnboarding());
    EXPECT_TRUE(sawLoading);
    ASSERT_TRUE(state().hasValue());
    EXPECT_TRUE(*state().valueOrNull());
    EXPECT_EQ(storage.entries.value(QStringLiteral("has_completed_onboarding")), "true");
}

} // namespace QV_UNIT_ID
} // namespace
