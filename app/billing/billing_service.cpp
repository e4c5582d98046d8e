#include "billing/billing_service.h"

#include "errors/app_exception.h"
#include "network/http_client.h"
#include "network/http_request.h"
#include "settings/app_settings.h"

#include <QUrl>

namespace quorvantis::billing {

BillingService::BillingService(framework::HostedAuth& hostedAuth, shell::BackendAccess& backend,
                               QString origin, const framework::Localisation& texts)
    : m_hostedAuth(hostedAuth)
    , m_backend(backend)
    , m_origin(std::move(origin))
    , m_texts(texts) {}

QCoro::Task<BillingInfo> BillingService::fetchBillingInfo() {
    // The texts the service was given can be gone when the reply comes back: the call keeps its own copy.
    const framework::Localisation texts = m_texts;
    if (!(co_await m_hostedAuth.currentUser())) {
        throw framework::AppException(texts.tr("ui.billing_service.utilisateur_non_connecte"));
    }
    const QString idToken = co_await m_hostedAuth.idToken(true);
    const std::optional<QString> appCheckToken = co_await m_backend.getAppCheckToken();
    framework::HttpRequest request =
        framework::HttpRequest::get(QUrl(m_origin + QStringLiteral("/billing/info")))
            .withHeader("Authorization", "Bearer " + idToken.toUtf8())
            .withHeader("X-Firebase-AppCheck", appCheckToken.value_or(QString()).toUtf8())
            .withHeader("X-App-Platform", framework::settings::kPlatformName);
    framework::HttpClient http;
    const framework::HttpResponse response = co_await http.send(std::move(request));
    if (response.statusCode != 200) {
        throw framework::AppException(
            texts.tr("ui.billing_service.impossible_de_charger_les_informations",
                     {{QStringLiteral("statusCode"), QString::number(response.statusCode)}}));
    }
    co_return BillingInfo::fromMap(response.jsonByContentType(), texts.tr("ui.billing_service.sans_titre"));
}

} // namespace quorvantis::billing
