#pragma once

#include "billing/account_activation_result.h"
#include "billing/referral_apply_result.h"
#include "billing/referral_status.h"
#include "hosted/hosted_auth.h"
#include "network/http_client.h"
#include "network/http_request.h"
#include "shell/backend/backend_access.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace quorvantis::billing {

// The referral programme's calls to the service's API: the account's status, entering a code and the
// one-time activation. One web client serves every call; calls may overlap, and each is one attempt
// without a time limit. Its tagged lines go to the console only, never to the diagnostics log.
class ReferralService : public std::enable_shared_from_this<ReferralService> {
public:
    using Console = std::function<void(const QString&)>;

    // origin: the service's API origin without a trailing "/".
    ReferralService(framework::HostedAuth& hostedAuth, shell::BackendAccess& backend, QString origin,
                    Console console);

    // "Content-Type", "Authorization" (the cached ID token) and "X-Firebase-AppCheck" (empty when there is
    // no token); none when nobody is signed in.
    QCoro::Task<std::optional<QList<framework::HttpRequest::Header>>> referralHeaders();
    // One GET "/referral/me". Fails with ReferralUnavailableException when nobody is signed in or on 503,
    // with "referral/me " + the status for any other status but 200, else with the transport's or the
    // reader's own failure.
    QCoro::Task<ReferralStatus> fetchReferralStatus();
    // One POST "/referral/apply" with {"code": code} as given. Never fails: every failure is `failed`,
    // with a console line.
    QCoro::Task<ReferralApplyResult> applyReferralCode(QString code);
    // One POST "/account/activate"; none when nobody is signed in, on a status but 200 and on any failure
    // (with a console line). Never fails.
    QCoro::Task<std::optional<AccountActivationResult>> activateAccount();

    // The outcome a reply to "/referral/apply" that is neither 503 nor 429 stands for.
    static ReferralApplyResult applyOutcome(const framework::HttpResponse& response);

private:
    framework::HttpClient m_http;
    framework::HostedAuth& m_hostedAuth;
    shell::BackendAccess& m_backend;
    QString m_origin;
    Console m_console;
};

} // namespace quorvantis::billing
