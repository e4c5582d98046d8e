/*
 * Makes the referral programme's calls and maps their replies to results. Each call first awaits
 * referralHeaders(), which also tells whether somebody is signed in, then sends through the shared
 * client and looks at the status before the body. The status fetch throws on failure, whereas
 * applying a code and activating the account catch exceptions, print a line and return an ordinary
 * value. The calls hold a shared pointer to the service while they run, so it must be owned by a
 * shared_ptr.
 */
#include "billing/referral_service.h"

#include "billing/referral_unavailable_exception.h"
#include "errors/app_exception.h"
#include "errors/error_type_name.h"
#include "errors/format_error.h"
#include "hosted/current_id_token.h"
#include "notarisation/models/record_map_reader.h"

#include <QUrl>

namespace quorvantis::billing {

namespace {

// Expects a JSON object, which applyOutcome has checked. A missing reason, one that is not text
// and one not listed here all become `failed`, so a new backend reason needs a branch of its own
// to be told apart.
ReferralApplyOutcome refusalOutcome(const nlohmann::ordered_json& reply) {
    const auto reason = reply.find("reason");
    if (reason == reply.end() || !reason->is_string()) {
        return ReferralApplyOutcome::failed;
    }
    // The reference points into the reply and stays valid only as long as the reply does.
    const std::string& text = reason->get_ref<const std::string&>();
    if (text == "invalid_code") {
        return ReferralApplyOutcome::invalidCode;
    }
    if (text == "own_code") {
        return ReferralApplyOutcome::ownCode;
    }
    if (text == "already_applied") {
        return ReferralApplyOutcome::alreadyApplied;
    }
    if (text == "expired") {
        return ReferralApplyOutcome::expired;
    }
    if (text == "affiliate_attributed") {
        return ReferralApplyOutcome::affiliateAttributed;
    }
    return ReferralApplyOutcome::failed;
}

// Accepts the JSON boolean true alone: "true" as text or the number 1 gives false and does not
// throw.
bool isTrueMember(const nlohmann::ordered_json& reply, const char* key) {
    const auto value = reply.find(key);
    return value != reply.end() && value->is_boolean() && value->get<bool>();
}

// The kind is tested before the text is fetched, because get_ref throws when the value is not a
// string.
bool isTextMember(const nlohmann::ordered_json& reply, const char* key, const char* text) {
    const auto value = reply.find(key);
    return value != reply.end() && value->is_string() && value->get_ref<const std::string&>() == text;
}

} // namespace

ReferralService::ReferralService(framework::HostedAuth& hostedAuth, shell::BackendAccess& backend,
                                 QString origin, Console console)
    : m_hostedAuth(hostedAuth)
    , m_backend(backend)
    , m_origin(std::move(origin))
    , m_console(std::move(console)) {}

QCoro::Task<std::optional<QList<framework::HttpRequest::Header>>> ReferralService::referralHeaders() {
    // The user check and the token come from one call; without a token, the App Check token is not
    // requested either.
    const std::optional<QString> idToken = co_await framework::currentIdToken(m_hostedAuth);
    if (!idToken) {
        co_return std::nullopt;
    }
    const std::optional<QString> appCheckToken = co_await m_backend.getAppCheckToken();
    // Without a token the header still goes, empty: a null value would make Qt drop it.
    const QByteArray appCheck =
        appCheckToken && !appCheckToken->isEmpty() ? appCheckToken->toUtf8() : QByteArray("");
    co_return QList<framework::HttpRequest::Header>{{"Content-Type", "application/json"},
                                                    {"Authorization", "Bearer " + idToken->toUtf8()},
                                                    {"X-Firebase-AppCheck", appCheck}};
}

QCoro::Task<ReferralStatus> ReferralService::fetchReferralStatus() {
    // Keeps the service alive across the awaits below, after which m_origin and m_http are still
    // used.
    const auto self = shared_from_this();
    const auto headers = co_await referralHeaders();
    if (!headers) {
        throw ReferralUnavailableException();
    }
    framework::HttpRequest request =
        framework::HttpRequest::get(QUrl(m_origin + QStringLiteral("/referral/me")));
    request.headers = *headers;
    const framework::HttpResponse response = co_await m_http.send(std::move(request));
    // 503 shares its exception with the signed-out case, so a caller can treat both as
    // "unavailable"; it has to be tested before the general check, which would take it as an
    // ordinary failure.
    if (response.statusCode == 503) {
        throw ReferralUnavailableException();
    }
    if (response.statusCode != 200) {
        throw framework::AppException(QStringLiteral("referral/me ") + QString::number(response.statusCode));
    }
    co_return ReferralStatus::fromMap(response.jsonByContentType());
}

ReferralApplyResult ReferralService::applyOutcome(const framework::HttpResponse& response) {
    const nlohmann::ordered_json reply = response.jsonByContentType();
    // Guards the member lookups below; through applyReferralCode this failure ends as `failed`.
    if (!reply.is_object()) {
        throw framework::FormatError(QStringLiteral("Réponse illisible : objet JSON attendu."));
    }
    // Both conditions are needed: a 200 without "ok": true is read as a refusal. For example, 200
    // with {"ok": true, "referral": "granted", "credited": 5} gives applied, granted and 5.
    if (response.statusCode == 200 && isTrueMember(reply, "ok")) {
        return {ReferralApplyOutcome::applied, isTextMember(reply, "referral", "granted"),
                notarisation::RecordMapReader(reply).real("credited", 0)};
    }
    // The status plays no part from here on: a 400 and a 200 that both carry {"reason":
    // "own_code"} give ownCode with no credit.
    return {refusalOutcome(reply), false, 0};
}

QCoro::Task<ReferralApplyResult> ReferralService::applyReferralCode(QString code) {
    const auto self = shared_from_this();
    try {
        const auto headers = co_await referralHeaders();
        if (!headers) {
            // A default result has the outcome `failed`, so a signed-out user gets the same answer
            // as an error, though without a console line.
            co_return ReferralApplyResult{};
        }
        framework::HttpRequest request = framework::HttpRequest::json(
            "POST", QUrl(m_origin + QStringLiteral("/referral/apply")), {{"code", code.toStdString()}});
        request.headers = *headers;
        const framework::HttpResponse response = co_await m_http.send(std::move(request));
        // 503 and 429 are answered before the body is parsed, so their replies need not be JSON.
        if (response.statusCode == 503) {
            co_return ReferralApplyResult{ReferralApplyOutcome::unavailable, false, 0};
        }
        if (response.statusCode == 429) {
            co_return ReferralApplyResult{ReferralApplyOutcome::rateLimited, false, 0};
        }
        co_return applyOutcome(response);
    } catch (const std::exception& error) {
        // Prints the error's type and leaves out its message and the code that was entered.
        m_console(QStringLiteral("[REFERRAL] Saisie du code impossible : ") +
                  framework::errorTypeName(error));
    }
    // Reached only after the catch block, since the paths through the try return a result of their
    // own.
    co_return ReferralApplyResult{};
}

QCoro::Task<std::optional<AccountActivationResult>> ReferralService::activateAccount() {
    const auto self = shared_from_this();
    try {
        const auto headers = co_await referralHeaders();
        if (!headers) {
            co_return std::nullopt;
        }
        framework::HttpRequest request =
            framework::HttpRequest::get(QUrl(m_origin + QStringLiteral("/account/activate")));
        // The activation has no body, so the request is made as a GET and its method changed.
        request.method = "POST";
        request.headers = *headers;
        const framework::HttpResponse response = co_await m_http.send(std::move(request));
        // A refused status gives no result and prints nothing; the console line below is for
        // exceptions only.
        if (response.statusCode != 200) {
            co_return std::nullopt;
        }
        // A reply that cannot be parsed throws inside the try, so it too ends as no result.
        co_return AccountActivationResult::fromMap(response.jsonByContentType());
    } catch (const std::exception& error) {
        m_console(QStringLiteral("[REFERRAL] Activation impossible : ") + framework::errorTypeName(error));
    }
    co_return std::nullopt;
}

} // namespace quorvantis::billing
