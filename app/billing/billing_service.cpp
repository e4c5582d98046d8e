/*
 * Calls the billing endpoints of the service's API and turns their replies into values or
 * exceptions. Each call copies the texts, builds a request, awaits credentials() for the headers,
 * sends it through a client local to the call and checks the status before it reads a body. The
 * checkout helpers are static and use no member, so the request body and the reading of replies
 * work without a service object. The cancellation differs in reporting a refused status as false
 * instead of throwing.
 */
#include "billing/billing_service.h"

#include "billing/checkout_exception.h"
#include "errors/app_exception.h"
#include "format/json_within_depth.h"
#include "network/http_client.h"
#include "notarisation/models/record_map_reader.h"
#include "settings/app_settings.h"

#include <QUrl>

namespace quorvantis::billing {

namespace {

// The fallback for error replies that carry no usable code; checkoutErrorMessage has no entry for
// it and so answers with its general text.
const QString kCheckoutFailed = QStringLiteral("checkout_failed");

} // namespace

BillingService::BillingService(framework::HostedAuth& hostedAuth, shell::BackendAccess& backend,
                               QString origin, const framework::Localisation& texts)
    : m_hostedAuth(hostedAuth)
    , m_backend(backend)
    , m_origin(std::move(origin))
    , m_texts(texts) {}

// The texts come by value, so this coroutine's own frame holds them across its awaits.
QCoro::Task<QList<framework::HttpRequest::Header>>
BillingService::credentials(bool forceRefresh, framework::Localisation texts) {
    // Checked before any token is requested, so a signed-out user gets the localised message and
    // not a token failure.
    if (!(co_await m_hostedAuth.currentUser())) {
        throw framework::AppException(texts.tr("ui.billing_service.utilisateur_non_connecte"));
    }
    const QString idToken = co_await m_hostedAuth.idToken(forceRefresh);
    // A missing App Check token does not stop the call, unlike a missing user.
    const std::optional<QString> appCheckToken = co_await m_backend.getAppCheckToken();
    co_return QList<framework::HttpRequest::Header>{
        {"Authorization", "Bearer " + idToken.toUtf8()},
        {"X-Firebase-AppCheck", appCheckToken.value_or(QString()).toUtf8()}};
}

QCoro::Task<BillingInfo> BillingService::fetchBillingInfo() {
    // The texts the service was given can be gone when the reply comes back: the call keeps its own copy.
    const framework::Localisation texts = m_texts;
    framework::HttpRequest request =
        framework::HttpRequest::get(QUrl(m_origin + QStringLiteral("/billing/info")));
    // This assignment replaces the whole header list, so headers particular to one call must be
    // appended after it.
    request.headers = co_await credentials(true, texts);
    request.headers.append({QByteArray("X-App-Platform"), QByteArray(framework::settings::kPlatformName)});
    framework::HttpClient http;
    const framework::HttpResponse response = co_await http.send(std::move(request));
    // The status is tested before the body is parsed, so an error page that is not JSON still ends
    // in the message with its status code.
    if (response.statusCode != 200) {
        throw framework::AppException(
            texts.tr("ui.billing_service.impossible_de_charger_les_informations",
                     {{QStringLiteral("statusCode"), QString::number(response.statusCode)}}));
    }
    // The untitled text is looked up here because the parsing code has no texts of its own; it
    // serves as the title of entries without one.
    co_return BillingInfo::fromMap(response.jsonByContentType(), texts.tr("ui.billing_service.sans_titre"));
}

nlohmann::ordered_json BillingService::checkoutRequestBody(const QString& packId, const QString& promoCode) {
    nlohmann::ordered_json body = {{"packId", packId.toStdString()}};
    // A code of spaces only counts as no code: "  " leaves {"packId"} alone, while " ABC " adds
    // "promoCode" with "ABC".
    const QString code = promoCode.trimmed();
    if (!code.isEmpty()) {
        body["promoCode"] = code.toStdString();
    }
    return body;
}

// Both arguments are taken by value, so they belong to the coroutine and not to a caller that may
// have moved on.
QCoro::Task<QString> BillingService::createCheckoutSession(QString packId, QString promoCode) {
    const framework::Localisation texts = m_texts;
    framework::HttpRequest request = framework::HttpRequest::json(
        "POST", QUrl(m_origin + QStringLiteral("/billing/checkout")), checkoutRequestBody(packId, promoCode));
    request.headers = co_await credentials(false, texts);
    request.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
    framework::HttpClient http;
    const framework::HttpResponse response = co_await http.send(std::move(request));
    if (response.statusCode != 200) {
        // The exception carries the backend's code and not a readable text; checkoutErrorMessage
        // turns such a code into what the user reads.
        throw CheckoutException(checkoutErrorCode(response.textByContentType()));
    }
    co_return checkoutUrl(response, texts.tr("ui.billing_service.url_stripe_invalide_recue"));
}

QString BillingService::checkoutUrl(const framework::HttpResponse& response, const QString& missingMessage) {
    // The reply is a named local because the reader is built over it; keep it in scope for as long
    // as fields are read.
    const nlohmann::ordered_json reply = response.jsonByContentType();
    const std::optional<QString> url = notarisation::RecordMapReader(reply).optionalText("url");
    // Absent and empty addresses fail alike, so a caller that gets a result has a text of at least
    // one character.
    if (!url || url->isEmpty()) {
        throw framework::AppException(missingMessage);
    }
    return *url;
}

QString BillingService::checkoutErrorCode(const QString& body) {
    const auto reply = framework::parseJsonWithinDepth<nlohmann::json>(body.toStdString());
    // Valid JSON need not be an object: a reply of [] or "refused" ends here with the fallback
    // code.
    if (!reply.is_object()) {
        return kCheckoutFailed;
    }
    const auto code = reply.find("code");
    // The type is checked before get<std::string>(), which throws on another kind: {"code": 42}
    // gives the fallback, {"code": "promo_invalid"} gives "promo_invalid".
    if (code == reply.end() || !code->is_string()) {
        return kCheckoutFailed;
    }
    return QString::fromStdString(code->get<std::string>());
}

QCoro::Task<bool> BillingService::cancelSubscription() {
    const framework::Localisation texts = m_texts;
    framework::HttpRequest request =
        framework::HttpRequest::get(QUrl(m_origin + QStringLiteral("/billing/cancel-subscription")));
    // The request starts as a GET and becomes a POST here because there is no body to send;
    // json(), used for the checkout, takes one.
    request.method = "POST";
    request.headers = co_await credentials(false, texts);
    request.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
    framework::HttpClient http;
    const framework::HttpResponse response = co_await http.send(std::move(request));
    // The body is not read, so a refusal's reason is lost to the caller: a 404 and a 500 both give
    // false.
    co_return response.statusCode == 200;
}

} // namespace quorvantis::billing
