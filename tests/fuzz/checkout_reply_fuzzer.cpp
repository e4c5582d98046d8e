// A reply to "/billing/checkout": a 200 reply's page address (a text that is not empty) or a failure of
// the module's own kinds, and any reply's error code, which never fails and is the reply's own "code" text
// exactly when it has one.
#include "billing/billing_service.h"
#include "errors/app_exception.h"
#include "format/json_within_depth.h"
#include "fuzz_input.h"
#include "network/http_response.h"

#include <array>

using namespace quorvantis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static const std::array<QByteArray, 4> contentTypes = {QByteArray(), "application/json", "text/html",
                                                           "text/plain; charset=iso-8859-1"};
    framework::HttpResponse response;
    response.statusCode = 200;
    if (const QByteArray& type = contentTypes[data[0] % contentTypes.size()]; !type.isEmpty()) {
        response.headers.append({"Content-Type", type});
    }
    response.body = fuzz::bytesOf(data + 1, size - 1);
    try {
        const QString url = billing::BillingService::checkoutUrl(response, QStringLiteral("URL absente"));
        fuzz::require(!url.isEmpty(), "an address read is not empty");
    } catch (const framework::AppException& error) {
        fuzz::require(!error.message().isEmpty(), "a refused reply says why");
    }

    const QString text = response.textByContentType();
    const QString code = billing::BillingService::checkoutErrorCode(text);
    const auto json = framework::parseJsonWithinDepth<nlohmann::json>(text.toStdString());
    const bool hasCode = json.is_object() && json.contains("code") && json["code"].is_string();
    fuzz::require(hasCode ? code == QString::fromStdString(json["code"].get<std::string>())
                          : code == QLatin1String("checkout_failed"),
                  "the code is the reply's own text code, else checkout_failed");
    return 0;
}
