#include "billing/billing_info_notifier.h"

#include "billing/billing_providers.h"

namespace quorvantis::billing {

using framework::state::AsyncValue;

QCoro::Task<std::optional<BillingInfo>> BillingInfoNotifier::build() {
    try {
        const std::shared_ptr<BillingService> service = ref().read(billingServiceProvider);
        co_return co_await service->fetchBillingInfo();
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<> BillingInfoNotifier::refreshBillingInfo() {
    const auto self = retain();
    setState(AsyncValue<std::optional<BillingInfo>>::loading());
    try {
        const std::shared_ptr<BillingService> service = ref().read(billingServiceProvider);
        BillingInfo info = co_await service->fetchBillingInfo();
        setState(AsyncValue<std::optional<BillingInfo>>::data(std::move(info)));
    } catch (const std::exception&) {
        setState(AsyncValue<std::optional<BillingInfo>>::error(std::current_exception()));
    }
}

} // namespace quorvantis::billing
