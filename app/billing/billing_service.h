#pragma once

#include "billing/billing_info.h"
#include "hosted/hosted_auth.h"
#include "localisation/localisation.h"
#include "network/http_request.h"
#include "network/http_response.h"
#include "shell/backend/backend_access.h"

#include <QCoroTask>
#include <QString>
#include <nlohmann/json.hpp>

namespace quorvantis::billing {

// The user's account with the service through its API: the billing information, the checkout of a pack
// and the cancellation of the subscription. Builds its headers anew for each call; every call is one
// attempt, over a connection of its own, without a time limit.
class BillingService {
public:
    // origin: the service's API origin without a trailing "/".
    BillingService(framework::HostedAuth& hostedAuth, shell::BackendAccess& backend, QString origin,
                   const framework::Localisation& texts);

    // One GET "/billing/info" with a freshly refreshed ID token. Fails with the localised text when nobody
    // is signed in or the status is not 200, else with the transport's or the parser's own failure.
    QCoro::Task<BillingInfo> fetchBillingInfo();

    // {"packId"} and, when the code is not empty once trimmed, "promoCode" with the trimmed code.
    static nlohmann::ordered_json checkoutRequestBody(const QString& packId, const QString& promoCode);
    // One POST "/billing/checkout" with the cached ID token; the checkout page's address. Fails with
    // CheckoutException for a status other than 200, with the localised text for a missing user or an empty
    // or missing address, else with the transport's, the parser's or the type check's own failure.
    QCoro::Task<QString> createCheckoutSession(QString packId, QString promoCode);
    // The address in a 200 reply to a checkout; missingMessage is the failure of an empty or missing one.
    static QString checkoutUrl(const framework::HttpResponse& response, const QString& missingMessage);
    // The text "code" of an error reply's JSON object; "checkout_failed" for anything else.
    static QString checkoutErrorCode(const QString& body);

    // One POST "/billing/cancel-subscription" with the cached ID token; true exactly on status 200. Fails
    // only when nobody is signed in or the request cannot be sent.
    QCoro::Task<bool> cancelSubscription();

private:
    // "Authorization" (the signed-in user's ID token) and "X-Firebase-AppCheck"; fails with the localised
    // text when nobody is signed in.
    QCoro::Task<QList<framework::HttpRequest::Header>> credentials(bool forceRefresh,
                                                                   framework::Localisation texts);

    framework::HostedAuth& m_hostedAuth;
    shell::BackendAccess& m_backend;
    QString m_origin;
    const framework::Localisation& m_texts;
};

} // namespace quorvantis::billing
