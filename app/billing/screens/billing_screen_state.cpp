/*
 * Runs the billing page's three asynchronous operations as coroutines: buying a pack, ending the
 * subscription and asking for a quote. The first two follow one path: a dialog, the busy flag
 * raised, a request through the notifier of billingInfoProvider, the flag lowered, then a snack
 * bar with the outcome. The page and the state object can both go away during a co_await, so the
 * code checks again before it touches them. The quote request leaves the busy flag alone.
 */
#include "billing/screens/billing_screen_state.h"

#include "billing/billing_providers.h"
#include "billing/checkout_error_message.h"
#include "billing/quote_request.h"
#include "billing/screens/cancel_subscription_dialog.h"
#include "billing/screens/promo_code_dialog.h"
#include "localisation/localisation_provider.h"
#include "navigation/snack_bar.h"
#include "platform/url_launcher_provider.h"
#include "settings/app_settings.h"
#include "state/provider_container.h"
#include "tasks/mounted_guard.h"
#include "theme/palette.h"

#include <QPointer>
#include <QUrl>
#include <chrono>

namespace quorvantis::billing {

namespace {

using framework::Palette;

void showSnack(QWidget& page, const QString& message, const QColor& background) {
    framework::SnackBar::showOn(
        page, message, framework::SnackBar::Options{std::chrono::seconds(4), background, Palette::white});
}

} // namespace

BillingScreenState::BillingScreenState(framework::state::ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container) {}

// Emits only on a real change, and after the field is set, so a slot that reads
// checkoutInProgress() gets the new value.
void BillingScreenState::setCheckoutInProgress(bool inProgress) {
    if (m_checkoutInProgress == inProgress) {
        return;
    }
    m_checkoutInProgress = inProgress;
    emit checkoutInProgressChanged(inProgress);
}

// The two strings are taken by value because the coroutine can outlive the caller's expression:
// the copies live in its frame across each co_await, where references to temporaries would dangle.
// One turn of the loop is one attempt; it ends on a dismissed dialog, a closed page, success, or
// an error other than a refused code.
QCoro::Task<> BillingScreenState::purchasePack(QWidget& page, QString packId, QString packName) {
    const framework::MountedGuard guard(&page);
    const QPointer<BillingScreenState> self(this);
    // Both halves are needed: the page may be destroyed while this object lives on, and the other
    // way round.
    const auto shown = [&] {
        return guard.mounted() && self;
    };
    framework::state::ProviderContainer& container = m_container;
    const framework::Localisation& texts = *container.read(framework::localisationProvider);
    QString code;
    for (;;) {
        const std::optional<QString> entered = co_await PromoCodeDialog::ask(page, texts, code);
        if (!entered || !shown()) {
            co_return;
        }
        code = *entered;
        setCheckoutInProgress(true);
        // No value means success here; a value is the error, which later picks both the message
        // and whether to ask again.
        const std::optional<QString> outcome =
            co_await container.notifier(billingInfoProvider).startCheckout(packId, code);
        if (!shown()) {
            co_return;
        }
        // Lowered before the snack bar and before another turn of the loop, so that the next
        // dialog does not open in the busy state.
        setCheckoutInProgress(false);
        if (!outcome) {
            showSnack(page,
                      texts.tr("ui.billing_screen.ouverture_de_la_page_de",
                               {{QStringLiteral("packName"), packName}}),
                      Palette::checkoutOpenedGold);
            co_return;
        }
        showSnack(page, checkoutErrorMessage(*outcome, texts), Palette::checkoutFailedRed);
        if (!isRejectedCodeError(*outcome)) {
            co_return;
        }
    }
}

QCoro::Task<> BillingScreenState::confirmCancelSubscription(QWidget& page) {
    const framework::MountedGuard guard(&page);
    const QPointer<BillingScreenState> self(this);
    framework::state::ProviderContainer& container = m_container;
    const framework::Localisation& texts = *container.read(framework::localisationProvider);
    // What is known now, without waiting for a read on its way.
    const auto* info = container.read(billingInfoProvider).valueOrNull();
    // Copied out before the first co_await, so the pointer into the provider's data is not used
    // after a wait. It stays empty when nothing is loaded, when the loaded value is empty or when
    // the profile has no period end.
    const std::optional<qint64> periodEnd =
        info != nullptr && info->has_value() ? (*info)->profile.subscriptionPeriodEnd : std::nullopt;
    const bool confirmed =
        co_await CancelSubscriptionDialog::ask(page, texts, CancelSubscriptionDialog::dateText(periodEnd));
    // The refusal and both lifetime checks come before the busy flag, so a dismissed dialog never
    // raises it.
    if (!confirmed || !guard.mounted() || !self) {
        co_return;
    }
    setCheckoutInProgress(true);
    const bool cancelled = co_await container.notifier(billingInfoProvider).cancelSubscriptionAndRefresh();
    if (!guard.mounted() || !self) {
        co_return;
    }
    setCheckoutInProgress(false);
    if (cancelled) {
        showSnack(page, texts.tr("ui.billing_screen.votre_abonnement_a_ete_resilie"),
                  Palette::cancellationDoneGreen);
    } else {
        showSnack(page, texts.tr("ui.billing_screen.echec_de_la_resiliation_veuillez"),
                  Palette::cancellationFailedRed);
    }
}

QCoro::Task<> BillingScreenState::requestDaxQuote(QWidget& page) {
    const framework::MountedGuard guard(&page);
    framework::state::ProviderContainer& container = m_container;
    const framework::Localisation& texts = *container.read(framework::localisationProvider);
    framework::UrlLauncher& launcher = *container.read(framework::urlLauncherProvider);
    // Fully encoded across the channel: the display form would decode the spaces and line breaks.
    const QString address =
        QUrl(QuoteRequest::address(QString::fromLatin1(framework::settings::kQuoteRequestAddress)),
             QUrl::StrictMode)
            .toString(QUrl::FullyEncoded);
    // A desktop without a mail application still says it can open the address; the launch then fails, and
    // the user is told so instead of seeing nothing happen.
    if (co_await launcher.canLaunch(address) && co_await launcher.launch(address)) {
        co_return;
    }
    // Only the page is checked: nothing after the waits uses a member of this object.
    if (guard.mounted()) {
        showSnack(page, texts.tr("ui.billing_screen.impossible_d_ouvrir_votre_application"),
                  Palette::cancellationFailedRed);
    }
}

} // namespace quorvantis::billing

#include "moc_billing_screen_state.cpp"
