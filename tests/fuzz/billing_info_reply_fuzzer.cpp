// The body of a 200 reply to "/billing/info", under the content types a backend may declare: the billing
// information with every value of its kind, or a format error; never another failure.
#include "billing/billing_info.h"
#include "errors/format_error.h"
#include "fuzz_input.h"
#include "network/http_response.h"

#include <array>

using namespace quorvantis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static const std::array<QByteArray, 4> contentTypes = {QByteArray(), "application/json",
                                                           "application/json; charset=utf-8", "text/plain"};
    framework::HttpResponse response;
    response.statusCode = 200;
    if (const QByteArray& type = contentTypes[data[0] % contentTypes.size()]; !type.isEmpty()) {
        response.headers.append({"Content-Type", type});
    }
    response.body = fuzz::bytesOf(data + 1, size - 1);
    const QString untitled = QStringLiteral("Sans titre");
    billing::BillingInfo info;
    try {
        info = billing::BillingInfo::fromMap(response.jsonByContentType(), untitled);
    } catch (const framework::FormatError& error) {
        fuzz::require(!error.message().isEmpty(), "a refused reply says why");
        return 0;
    }
    for (const billing::CreditConsumption& consumption : info.consumptions) {
        fuzz::require(!consumption.title.isNull(), "every deposit has a title, the untitled one at least");
    }
    fuzz::require(info.profile.subscriptionId.has_value() ? !info.profile.subscriptionId->isNull() : true,
                  "a subscription read is a text");
    return 0;
}
