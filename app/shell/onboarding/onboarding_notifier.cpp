/*
 * Holds whether onboarding is done as an asynchronous boolean backed by one secure-storage entry.
 * The first value comes from build, which reads the entry; completeOnboarding writes it and then
 * sets the state itself, without a second read.
 */
#include "shell/onboarding/onboarding_notifier.h"

#include "shell/onboarding/onboarding_entries.h"
#include "shell/store/secure_storage_provider.h"

#include <optional>

namespace quorvantis::shell {

using framework::state::AsyncValue;

QCoro::Task<bool> OnboardingNotifier::build() {
    framework::SecureStorage& storage = *ref().read(secureStorageProvider);
    std::optional<QString> value;
    try {
        value = co_await storage.read(QString::fromLatin1(OnboardingEntries::kCompleted));
    } catch (const std::exception&) {
        co_return false;
    }
    // An absent entry is an empty optional and compares unequal, so it gives false.
    co_return value == QLatin1String(OnboardingEntries::kCompletedValue);
}

QCoro::Task<> OnboardingNotifier::completeOnboarding() {
    // Held until the coroutine ends, because setState is called on this object after the wait.
    const auto self = retain();
    framework::SecureStorage& storage = *ref().read(secureStorageProvider);
    setState(AsyncValue<bool>::loading());
    try {
        co_await storage.write(QString::fromLatin1(OnboardingEntries::kCompleted),
                               QString::fromLatin1(OnboardingEntries::kCompletedValue));
    } catch (const std::exception&) {
        setState(AsyncValue<bool>::error(std::current_exception()));
        co_return;
    }
    setState(AsyncValue<bool>::data(true));
}

} // namespace quorvantis::shell
