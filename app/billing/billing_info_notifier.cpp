/*
 * Holds the signed-in user's billing information as an asynchronous state and orders the reads
 * that compete to set it. Each build and refresh takes a ticket from a rising counter, and its
 * answer counts only if no higher ticket was given out meanwhile. An overtaken refresh parks its
 * coroutine, an overtaken build waits to be replaced, and the landing of the latest read frees the
 * parked ones. Failures of checkout and cancellation take a ticket too, so an older read cannot
 * overwrite the error.
 */
#include "billing/billing_info_notifier.h"

#include "billing/billing_providers.h"
#include "billing/checkout_exception.h"
#include "errors/app_exception.h"
#include "localisation/localisation_provider.h"
#include "network/url_policy.h"
#include "platform/url_launcher_provider.h"
#include "session_providers.h"
#include "state/pending_until_rebuilt.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QUrl>
#include <utility>

namespace quorvantis::billing {

namespace {

using framework::state::AsyncValue;
using SignedInUser = std::optional<framework::HostedUser>;

// Who the authentication says is signed in (none for nobody); outer none while it has not said.
std::optional<std::optional<QString>> accountOf(const AsyncValue<SignedInUser>& state) {
    if (!state.hasData()) {
        return std::nullopt;
    }
    const SignedInUser& user = *state.valueOrNull();
    // Both branches are a std::optional<QString>, so nobody comes back as a filled outer optional
    // holding none, distinct from the return above.
    return user ? std::optional<QString>(user->uid) : std::nullopt;
}

} // namespace

struct BillingInfoNotifier::LatestLanded {
    BillingInfoNotifier& notifier;

    bool await_ready() const noexcept {
        // With tickets 4 and 5: if 5 has landed before 4 ends, both counters are 5 and 4 goes on
        // at once; if 5 is still on its way, 4 is parked.
        return !notifier.mounted() || notifier.m_landed == notifier.m_latest;
    }
    void await_suspend(std::coroutine_handle<> refresh) { notifier.m_overtaken.push_back(refresh); }
    void await_resume() const noexcept {}
};

void BillingInfoNotifier::settle() {
    m_landed = m_latest;
    // The list is emptied before anything resumes, so each handle is resumed once and refreshes
    // parked later go into a new list.
    for (std::coroutine_handle<> refresh : std::exchange(m_overtaken, {})) {
        // Queued rather than resumed here, since a refresh runs on into its caller's code, which
        // may start another read before the current one has finished.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [refresh] { refresh.resume(); }, Qt::QueuedConnection);
    }
}

void BillingInfoNotifier::followSignedInUser() {
    m_builtFor = accountOf(ref().read(auth::authStateProvider));
    ref().listen(auth::authStateProvider,
                 [this](const AsyncValue<SignedInUser>*, const AsyncValue<SignedInUser>& next) {
                     const auto account = accountOf(next);
                     // A state without data, or the same account named again, keeps the figures.
                     if (!account || account == m_builtFor) {
                         return;
                     }
                     if (!m_builtFor) {
                         // The build read for whoever was signed in then, which the authentication names now.
                         m_builtFor = account;
                         return;
                     }
                     // Raised before the rebuild, so that a read still on its way for the previous
                     // account finds itself overtaken and cannot bring its figures back.
                     ++m_latest;
                     setState(AsyncValue<std::optional<BillingInfo>>::loading());
                     ref().invalidateSelf();
                 });
}

QCoro::Task<std::optional<BillingInfo>> BillingInfoNotifier::build() {
    // Keeps the notifier alive across the awaits, even if the provider is disposed meanwhile.
    const auto self = retain();
    const std::uint64_t ticket = ++m_latest;
    followSignedInUser();
    // A rebuild keeps the overtaken refreshes waiting for its own answer; only the provider's end frees them.
    ref().onDispose([weak = std::weak_ptr(retain())] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak] {
                // Asked from the event loop, when a rebuild can be told from the provider's end. A
                // parked refresh retains the notifier, so the lock succeeds whenever there is one
                // to free.
                if (const auto notifier = weak.lock(); notifier && !notifier->mounted()) {
                    static_cast<BillingInfoNotifier&>(*notifier).settle();
                }
            },
            Qt::QueuedConnection);
    });
    std::optional<BillingInfo> info;
    try {
        const std::shared_ptr<BillingService> service = ref().read(billingServiceProvider);
        info = co_await service->fetchBillingInfo();
    } catch (const std::exception&) {
        info.reset();
    }
    if (ticket != m_latest && mounted()) {
        // A later read owns the state: this answer must not land, so the build waits for its replacement.
        co_await framework::state::PendingUntilRebuilt(ref());
    }
    // An overtaken build whose provider has ended gets here as well; it must not mark the later
    // read as landed.
    if (ticket == m_latest) {
        settle();
    }
    co_return info;
}

QCoro::Task<> BillingInfoNotifier::refreshBillingInfo() {
    const auto self = retain();
    const std::uint64_t ticket = ++m_latest;
    setState(AsyncValue<std::optional<BillingInfo>>::loading());
    // Held back until the tickets are compared, so neither the answer nor the error of an
    // overtaken refresh reaches the state.
    AsyncValue<std::optional<BillingInfo>> outcome;
    try {
        const std::shared_ptr<BillingService> service = ref().read(billingServiceProvider);
        outcome = AsyncValue<std::optional<BillingInfo>>::data(co_await service->fetchBillingInfo());
    } catch (const std::exception&) {
        outcome = AsyncValue<std::optional<BillingInfo>>::error(std::current_exception());
    }
    if (ticket == m_latest) {
        // Set before settling, so that the freed refreshes find the new state in place.
        setState(std::move(outcome));
        settle();
    } else {
        co_await LatestLanded{*this};
    }
}

void BillingInfoNotifier::fail(std::exception_ptr error) {
    // Overtakes the reads under way, which then drop their answers; refreshes among them find this
    // ticket landed and end without waiting.
    ++m_latest;
    setState(AsyncValue<std::optional<BillingInfo>>::error(std::move(error)));
    settle();
}

QCoro::Task<std::optional<QString>> BillingInfoNotifier::startCheckout(QString packId, QString promoCode) {
    const auto self = retain();
    try {
        const std::shared_ptr<BillingService> service = ref().read(billingServiceProvider);
        framework::UrlLauncher& launcher = *ref().read(framework::urlLauncherProvider);
        // Copied, so the error text below does not depend on the provider's object after the
        // awaits.
        const framework::Localisation texts = *ref().read(framework::localisationProvider);
        // Strict parsing leaves a malformed address invalid instead of repairing it.
        const QUrl url(co_await service->createCheckoutSession(packId, promoCode), QUrl::StrictMode);
        // The address comes from the backend: only a web page the client could itself reach is opened.
        const QString address = url.toString(QUrl::FullyEncoded);
        // The order matters: the launcher is asked only about an allowed address and opens only
        // what it said it can. Any refusal throws, and the general handler below makes it the
        // error state.
        if (!framework::isAllowedAddress(url) || !(co_await launcher.canLaunch(address)) ||
            !(co_await launcher.launch(address))) {
            throw framework::AppException(texts.tr("ui.billing_provider.impossible_d_ouvrir_l_url"));
        }
        co_return std::nullopt;
    } catch (const CheckoutException& refused) {
        co_return refused.message();
    } catch (const std::exception&) {
        fail(std::current_exception());
        co_return QStringLiteral("checkout_failed");
    }
}

QCoro::Task<bool> BillingInfoNotifier::cancelSubscriptionAndRefresh() {
    const auto self = retain();
    try {
        const std::shared_ptr<BillingService> service = ref().read(billingServiceProvider);
        const bool cancelled = co_await service->cancelSubscription();
        if (cancelled) {
            // A failed read stays in the state and does not throw, so the result is still true: it
            // tells of the cancellation, not of the refresh.
            co_await refreshBillingInfo();
        }
        co_return cancelled;
    } catch (const std::exception&) {
        fail(std::current_exception());
        co_return false;
    }
}

} // namespace quorvantis::billing
