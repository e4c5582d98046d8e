/*
 * Sends a report to the backend and folds the outcome into one SupportSubmitResult.
 * submitSupportReport obtains the ID token and hands over to post, which adds the App Check token,
 * sends the request and maps the status code.
 */
#include "shell/support/support_service.h"

#include "errors/error_type_name.h"

#include <QUrl>

namespace quorvantis::shell {

// The backend is held by reference and has to outlive the service.
SupportService::SupportService(QString origin, IdTokenSource idToken, BackendAccess& backend, Console console)
    : m_origin(std::move(origin))
    , m_idToken(std::move(idToken))
    , m_backend(backend)
    , m_console(std::move(console)) {}

QCoro::Task<SupportSubmitResult> SupportService::submitSupportReport(SupportReport report) {
    try {
        const std::optional<QString> idToken = co_await m_idToken();
        if (!idToken) {
            co_return SupportSubmitResult::failed;
        }
        // Awaited inside the try block, so that what post throws ends in the catch below.
        co_return co_await post(std::move(report), *idToken);
    } catch (const std::exception& error) {
        // Only the type of the error is printed, not its message.
        m_console(QStringLiteral("[SUPPORT] Envoi impossible : ") + framework::errorTypeName(error));
        co_return SupportSubmitResult::failed;
    }
}

QCoro::Task<SupportSubmitResult> SupportService::post(SupportReport report, QString idToken) {
    // A missing App Check token does not stop the report: the header is then sent empty and the
    // backend decides.
    const std::optional<QString> appCheckToken = co_await m_backend.getAppCheckToken();
    framework::HttpRequest request =
        framework::HttpRequest::json("POST", QUrl(m_origin + QStringLiteral("/support/report")),
                                     report.toMap())
            .withHeader("Content-Type", "application/json")
            .withHeader("Authorization", "Bearer " + idToken.toUtf8())
            .withHeader("X-Firebase-AppCheck", appCheckToken.value_or(QString()).toUtf8());
    const framework::HttpResponse response = co_await m_http.send(std::move(request));
    switch (response.statusCode) {
    case 201:
        co_return SupportSubmitResult::sent;
    case 400:
        co_return SupportSubmitResult::invalid;
    case 429:
        co_return SupportSubmitResult::rateLimited;
    default:
        co_return SupportSubmitResult::failed;
    }
}

} // namespace quorvantis::shell
