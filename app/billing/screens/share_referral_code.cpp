/*
 * Hands the translated share text for a code to the platform's share client and confirms a success
 * with the copied toast, shown on the overlay that was found through the button.
 */
#include "billing/screens/share_referral_code.h"

#include "localisation/localisation_provider.h"
#include "navigation/overlay_toast.h"
#include "platform/share_client_provider.h"
#include "shell/widgets/copy_to_clipboard.h"
#include "state/provider_container.h"

#include <QPointer>
#include <QWidget>

namespace quorvantis::billing {

QCoro::Task<> shareReferralCode(framework::state::ProviderContainer& container, ReferralStatus status,
                                QWidget& button) {
    // Taken before the wait: the button may be gone when the share returns.
    const QPointer<framework::OverlayToast> overlay = framework::OverlayToast::of(&button);
    const Qt::LayoutDirection direction = button.layoutDirection();
    const framework::Localisation& texts = *container.read(framework::localisationProvider);
    QString text = texts.tr("referral.share_text", {{QStringLiteral("code"), status.code}});
    if (status.shareUrl) {
        // A link goes on a line of its own under the message; without one the text is the message
        // alone.
        text += u'\n' + *status.shareUrl;
    }
    const QString copied = texts.tr("referral.copied");
    framework::ShareClient* share = container.read(framework::shareClientProvider);
    const framework::ShareClient::Outcome outcome = co_await share->shareText(text, QString());
    // Any other outcome ends silently, and so does a success when the overlay is null or has been
    // destroyed.
    if (outcome == framework::ShareClient::Outcome::success && overlay) {
        shell::showCopiedToast(*overlay, copied, direction);
    }
}

} // namespace quorvantis::billing
