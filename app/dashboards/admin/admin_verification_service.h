#pragma once

#include "dashboards/admin/admin_verification_result.h"
#include "hosted/hosted_auth.h"
#include "network/http_client.h"
#include "network/http_response.h"
#include "shell/backend/backend_access.h"

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <memory>

namespace quorvantis::dashboards {

// The administrator's re-verification, checked by the backend: the codes live there, hashed, and it
// limits the attempts. Each call is one attempt of at most 15 seconds with the signed-in user's ID token
// and the App Check header.
class AdminVerificationService : public std::enable_shared_from_this<AdminVerificationService> {
public:
    static constexpr std::chrono::milliseconds kTimeout{15000};

    AdminVerificationService(framework::HostedAuth& hostedAuth, shell::BackendAccess& backend,
                             QString origin);

    // POST "/admin/verify" with the code exactly as typed. Never fails: a failure is `unavailable`.
    QCoro::Task<AdminVerificationResult> verifyAdminCode(QString code);
    // POST "/admin/backup-code": whether the backend says it mailed a backup code. Never fails.
    QCoro::Task<bool> requestAdminBackupCode();

    // The outcome a reply of "/admin/verify" stands for.
    static AdminVerificationResult verifyOutcome(const framework::HttpResponse& response);

private:
    // One POST of body with the headers; nothing when nobody is signed in.
    QCoro::Task<std::optional<framework::HttpResponse>> post(const char* path, nlohmann::ordered_json body);

    framework::HttpClient m_http;
    framework::HostedAuth& m_hostedAuth;
    shell::BackendAccess& m_backend;
    QString m_origin;
};

} // namespace quorvantis::dashboards
