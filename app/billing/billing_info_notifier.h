#pragma once

#include "billing/billing_info.h"
#include "state/async_notifier.h"

#include <QCoroTask>
#include <QString>
#include <coroutine>
#include <cstdint>
#include <optional>
#include <vector>

namespace quorvantis::billing {

// The last answer of "/billing/info" for the screens; none while nobody is signed in or after a failed
// first read. It follows the signed-in user: another account (or none) builds it again, and nothing of the
// previous account's figures stays shown. Of overlapping reads (builds and refreshes) the latest started
// wins; an older one's answer is dropped.
class BillingInfoNotifier : public framework::state::AsyncNotifier<std::optional<BillingInfo>> {
public:
    // Loading, then the answer read again, or the error; never throws. When a later read overtook it, it
    // ends once the latest read has landed, so the state is not left loading by the caller's own read.
    QCoro::Task<> refreshBillingInfo();
    // Prepares the checkout of a pack and opens its page in the desktop's browser: none once the page was
    // handed over, else the error code. A code the backend refused leaves the state as it is; any other
    // failure (an address that is not https or http to a loopback host, one the launcher cannot or did not
    // open) is the error state and "checkout_failed". Never throws.
    QCoro::Task<std::optional<QString>> startCheckout(QString packId, QString promoCode);
    // Cancels the subscription at the end of its period and, when the backend agreed, reads the billing
    // information again; whether it agreed. A failure to ask is the error state and false. Never throws.
    QCoro::Task<bool> cancelSubscriptionAndRefresh();

protected:
    // Any failure counts as no billing information.
    QCoro::Task<std::optional<BillingInfo>> build() override;

private:
    // Builds again when the authentication names another account than the one this build read for.
    void followSignedInUser();
    // The error state, newer than any read still on its way.
    void fail(std::exception_ptr error);
    // Suspends an overtaken refresh until the latest read lands or the provider is gone.
    struct LatestLanded;
    // The latest read landed: resumes the overtaken refreshes from the event loop.
    void settle();

    // Counts the reads started; a read that is no longer the latest drops its answer.
    std::uint64_t m_latest = 0;
    // The latest read whose answer is the state; m_latest as well once nothing newer is on its way.
    std::uint64_t m_landed = 0;
    // The account the current figures belong to: outer none while the authentication has not said yet.
    std::optional<std::optional<QString>> m_builtFor;
    std::vector<std::coroutine_handle<>> m_overtaken;
};

} // namespace quorvantis::billing
