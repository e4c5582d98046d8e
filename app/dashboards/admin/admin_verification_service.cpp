/*
 * Sends the two re-verification requests to the backend and reduces each reply to a result the
 * caller can act on. Both requests pass through post, which fetches the ID token and the App Check
 * token before sending. A service must be owned by a shared_ptr before either request is made,
 * because each coroutine holds the service through shared_from_this while it waits.
 */
#include "dashboards/admin/admin_verification_service.h"

#include "hosted/current_id_token.h"

#include <QUrl>
#include <algorithm>

namespace quorvantis::dashboards {

namespace {

using Outcome = AdminVerificationResult::Outcome;

// A missing key or a value that is not a string counts as no match; the type check has to come
// before get_ref, which throws on another type.
bool isText(const nlohmann::ordered_json& reply, const char* key, const char* text) {
    const auto value = reply.find(key);
    return value != reply.end() && value->is_string() && value->get_ref<const std::string&>() == text;
}

} // namespace

// Only references are kept, so hostedAuth and backend must outlive the service and its running
// requests. The paths begin with a slash, so one at the end of origin would be doubled.
AdminVerificationService::AdminVerificationService(framework::HostedAuth& hostedAuth,
                                                   shell::BackendAccess& backend, QString origin)
    : m_hostedAuth(hostedAuth)
    , m_backend(backend)
    , m_origin(std::move(origin)) {}

QCoro::Task<std::optional<framework::HttpResponse>>
AdminVerificationService::post(const char* path, nlohmann::ordered_json body) {
    const std::optional<QString> idToken = co_await framework::currentIdToken(m_hostedAuth);
    if (!idToken) {
        co_return std::nullopt;
    }
    const std::optional<QString> appCheck = co_await m_backend.getAppCheckToken();
    framework::HttpRequest request =
        framework::HttpRequest::json("POST", QUrl(m_origin + QLatin1String(path)), body)
            .withHeader("Authorization", "Bearer " + idToken->toUtf8())
            .withHeader("X-Firebase-AppCheck", appCheck ? appCheck->toUtf8() : QByteArray(""))
            .withTimeout(kTimeout);
    co_return co_await m_http.send(std::move(request));
}

AdminVerificationResult AdminVerificationService::verifyOutcome(const framework::HttpResponse& response) {
    nlohmann::ordered_json reply;
    try {
        reply = response.jsonByContentType();
    } catch (const std::exception&) {
        return {};
    }
    if (!reply.is_object()) {
        return {};
    }
    // Status 200 is not enough: verified must be the boolean true. With false, or the string
    // "true", the outcome is unavailable, not rejected.
    if (response.statusCode == 200) {
        const auto verified = reply.find("verified");
        const bool accepted = verified != reply.end() && verified->is_boolean() && verified->get<bool>();
        return {accepted ? Outcome::accepted : Outcome::unavailable, 0};
    }
    // Status and code must both match, so a 401 for another reason falls through to unavailable
    // and is not reported as a wrong code.
    if (response.statusCode == 401 && isText(reply, "code", "code_rejected")) {
        return {Outcome::rejected, 0};
    }
    if (response.statusCode == 403 && isText(reply, "code", "not_administrator")) {
        return {Outcome::notAdministrator, 0};
    }
    if (response.statusCode == 429 && isText(reply, "code", "too_many_attempts")) {
        // Without a whole number of seconds the wait counts as 60, thus 1 minute. With 61 seconds,
        // (61 + 59) / 60 gives 2 minutes; 0 is raised to 1.
        const auto seconds = reply.find("retryAfterSeconds");
        const long long wait =
            seconds != reply.end() && seconds->is_number_integer() ? seconds->get<long long>() : 60;
        // Whole minutes, rounded up, so the line never promises less than the wait.
        return {Outcome::locked, int(std::max<long long>(1, (wait + 59) / 60))};
    }
    return {};
}

QCoro::Task<AdminVerificationResult> AdminVerificationService::verifyAdminCode(QString code) {
    // Keeps the service alive until the coroutine ends, even if the caller lets go of its last
    // pointer meanwhile.
    const auto self = shared_from_this();
    try {
        nlohmann::ordered_json body = nlohmann::ordered_json::object();
        body["code"] = code.toStdString();
        const auto response = co_await post("/admin/verify", std::move(body));
        if (!response) {
            // No response means there was no ID token to send, which is told apart from a backend
            // that could not answer.
            co_return AdminVerificationResult{Outcome::notAdministrator, 0};
        }
        co_return verifyOutcome(*response);
    } catch (const std::exception&) {
        // A transport failure or a token that could not be had: the backend could not say.
        co_return AdminVerificationResult{};
    }
}

QCoro::Task<bool> AdminVerificationService::requestAdminBackupCode() {
    const auto self = shared_from_this();
    try {
        const auto response = co_await post("/admin/backup-code", nlohmann::ordered_json::object());
        if (!response || response->statusCode != 200) {
            co_return false;
        }
        const nlohmann::ordered_json reply = response->jsonByContentType();
        const auto sent = reply.is_object() ? reply.find("sent") : reply.end();
        co_return reply.is_object() && sent != reply.end() && sent->is_boolean() && sent->get<bool>();
    } catch (const std::exception&) {
        co_return false;
    }
}

} // namespace quorvantis::dashboards
