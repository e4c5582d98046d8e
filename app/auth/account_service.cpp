/*
 * Sends one authenticated request and reduces its outcome to a result value. deleteAccount()
 * obtains the ID token, requestDeletion() adds the app-check token and posts the request, and
 * judge() maps the status code to a result. Malformed replies are signalled by throwing, and a
 * single catch in deleteAccount() turns standard exceptions into failed, so the steps beneath it
 * need no error handling of their own.
 */
#include "account_service.h"

#include "errors/error_type_name.h"
#include "errors/format_error.h"
#include "network/http_request.h"

#include <QUrl>

namespace quorvantis::auth {

namespace {

using framework::FormatError;
using nlohmann::ordered_json;

constexpr char kWorkspaceOwnerError[] = "workspace_owner_with_members";

// A missing key gives an empty list, while a value of the wrong shape throws. For example ["a",
// "b"] gives two entries, but "a" or ["a", 1] throws, and no partial list is returned.
QStringList textList(const ordered_json& reply, const char* key) {
    const auto it = reply.find(key);
    if (it == reply.end()) {
        return {};
    }
    if (!it->is_array()) {
        throw FormatError(QStringLiteral("\"%1\" is not a list").arg(QLatin1String(key)));
    }
    QStringList list;
    for (const auto& entry : *it) {
        if (!entry.is_string()) {
            throw FormatError(
                QStringLiteral("\"%1\" holds a value that is not a text").arg(QLatin1String(key)));
        }
        list.append(QString::fromStdString(entry.get<std::string>()));
    }
    return list;
}

} // namespace

AccountService::AccountService(QString origin, IdTokenSource idToken, shell::BackendAccess& backend,
                               Console console)
    : m_origin(std::move(origin))
    , m_idToken(std::move(idToken))
    , m_backend(backend)
    , m_console(std::move(console)) {}

QCoro::Task<AccountDeletionResult> AccountService::deleteAccount() {
    try {
        const std::optional<QString> idToken = co_await m_idToken();
        // Without an ID token nothing is sent and nothing is written to the console.
        if (!idToken) {
            co_return AccountDeletionResult{AccountDeletionStatus::failed, {}};
        }
        // Awaited inside the try, so an exception from the request reaches the catch below. The
        // wait also keeps idToken alive, which requestDeletion() takes by reference.
        co_return co_await requestDeletion(*idToken);
    } catch (const std::exception& error) {
        // Logs what errorTypeName() gives for the error and leaves out its message.
        m_console(QStringLiteral("[ACCOUNT] Suppression impossible : ") + framework::errorTypeName(error));
        co_return AccountDeletionResult{AccountDeletionStatus::failed, {}};
    }
}

QCoro::Task<AccountDeletionResult> AccountService::requestDeletion(const QString& idToken) {
    // A missing app-check token does not stop the request: the header is still sent, with an empty
    // value.
    const std::optional<QString> appCheckToken = co_await m_backend.getAppCheckToken();
    // The call names a JSON content type but sends no body.
    framework::HttpRequest request =
        framework::HttpRequest{
            "POST", QUrl(m_origin + QStringLiteral("/account/delete")), {}, {}, std::nullopt, std::nullopt}
            .withHeader("Content-Type", "application/json")
            .withHeader("Authorization", "Bearer " + idToken.toUtf8())
            .withHeader("X-Firebase-AppCheck", appCheckToken.value_or(QString()).toUtf8());
    const framework::HttpResponse response = co_await m_http.send(std::move(request));
    co_return judge(response);
}

// Success is decided by the status alone and its body is not read; a 204 would count as failed. A
// 409 with the error "workspace_owner_with_members" and workspaceIds ["w1"] gives workspaceOwner
// with that one id.
AccountDeletionResult AccountService::judge(const framework::HttpResponse& response) const {
    if (response.statusCode == 200) {
        return {AccountDeletionStatus::deleted, {}};
    }
    if (response.statusCode == 409) {
        const ordered_json reply = response.json();
        if (!reply.is_object()) {
            throw FormatError(QStringLiteral("The reply is not a JSON object"));
        }
        const auto error = reply.find("error");
        if (error != reply.end() && error->is_string() && error->get<std::string>() == kWorkspaceOwnerError) {
            return {AccountDeletionStatus::workspaceOwner, textList(reply, "workspaceIds")};
        }
    }
    // A 409 that carries another error code, or none, falls through to here and is reported like
    // any other refusal.
    m_console(QStringLiteral("[ACCOUNT] Suppression refusée : statut ") +
              QString::number(response.statusCode));
    return {AccountDeletionStatus::failed, {}};
}

} // namespace quorvantis::auth
