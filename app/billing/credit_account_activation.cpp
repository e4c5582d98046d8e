/*
 * Runs the account activation for the signed-in user and passes a credit on to the interface. The
 * user's id goes to the activation service, and only a positive credit leads to a refresh of the
 * billing information and then to the message.
 */
#include "billing/credit_account_activation.h"

#include "billing/billing_providers.h"
#include "format/decimal_text.h"
#include "hosted/hosted_auth_provider.h"
#include "localisation/localisation_provider.h"
#include "tasks/start_detached.h"

namespace quorvantis::billing {

QCoro::Task<> creditAccountActivation(framework::state::ProviderContainer& container,
                                      ActivationSnackBar snackBar) {
    // The texts as they are now: the call may outlast the provider's value.
    const framework::Localisation texts = *container.read(framework::localisationProvider);
    const std::optional<framework::HostedUser> user =
        co_await container.read(framework::hostedAuthProvider)->currentUser();
    if (!user) {
        co_return;
    }
    const std::shared_ptr<AccountActivationService> service =
        container.read(accountActivationServiceProvider);
    const std::optional<AccountActivationResult> result = co_await service->activateAccountOnce(user->uid);
    // No result and a credit of 0 end the same way, silently: there is no new balance to read and
    // nothing to announce.
    if (!result || !(result->credited > 0)) {
        co_return;
    }
    // Detached so that the message does not wait for the network call.
    framework::startDetached(container.notifier(billingInfoProvider).refreshBillingInfo());
    // Calling an empty std::function throws, hence the test.
    if (snackBar) {
        snackBar(texts.tr("referral.activation_credited",
                          {{QStringLiteral("count"), framework::DecimalText::count(result->credited)}}));
    }
}

} // namespace quorvantis::billing
