#pragma once

#include "billing/billing_info.h"
#include "hosted/hosted_auth.h"
#include "localisation/localisation.h"
#include "shell/backend/backend_access.h"

#include <QCoroTask>
#include <QString>

namespace quorvantis::billing {

// Reads the user's account with the service from its API. Builds its headers anew for each call.
class BillingService {
public:
    // origin: the service's API origin without a trailing "/".
    BillingService(framework::HostedAuth& hostedAuth, shell::BackendAccess& backend, QString origin,
                   const framework::Localisation& texts);

    // One GET "/billing/info" with a freshly refreshed ID token, over a connection of its own, without a
    // time limit. Fails with the localised text when nobody is signed in or the status is not 200, else
    // with the transport's or the parser's own failure.
    QCoro::Task<BillingInfo> fetchBillingInfo();

private:
    framework::HostedAuth& m_hostedAuth;
    shell::BackendAccess& m_backend;
    QString m_origin;
    const framework::Localisation& m_texts;
};

} // namespace quorvantis::billing
