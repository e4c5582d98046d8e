// Replies of the referral programme under the content types a backend may declare: the status of
// "/referral/me", the outcome of "/referral/apply" and the activation's answer, each read with every value
// of its kind or refused with a format error; never another failure.
#include "billing/account_activation_result.h"
#include "billing/referral_service.h"
#include "billing/referral_status.h"
#include "errors/format_error.h"
#include "fuzz_input.h"
#include "network/http_response.h"

#include <array>

using namespace quorvantis;

namespace {

// Only a FormatError counts as a refusal here: an exception of an unrelated type leaves the
// function uncaught and ends the run as a crash. A broken promise aborts instead of throwing, so
// the catch cannot swallow it.
void readStatus(const framework::HttpResponse& response) {
    try {
        const billing::ReferralStatus status = billing::ReferralStatus::fromMap(response.jsonByContentType());
        // A null test, not an empty one: a code of no characters passes, one that was left unset
        // does not.
        fuzz::require(!status.code.isNull(), "a read status has its code");
        fuzz::require(!status.canApplyUntil || status.canApplyUntil->timeSpec() == Qt::UTC,
                      "a read date is in UTC");
    } catch (const framework::FormatError& error) {
        fuzz::require(!error.message().isEmpty(), "a refused status says why");
    }
}

void readApplyOutcome(const framework::HttpResponse& response) {
    try {
        const billing::ReferralApplyResult result = billing::ReferralService::applyOutcome(response);
        // Read as an implication: an applied code may credit nothing, but any other outcome must
        // have granted false and credited 0.
        fuzz::require(result.outcome == billing::ReferralApplyOutcome::applied ||
                          (!result.granted && result.credited == 0),
                      "only an applied code grants or credits");
    } catch (const framework::FormatError& error) {
        fuzz::require(!error.message().isEmpty(), "a refused outcome says why");
    }
}

void readActivation(const framework::HttpResponse& response) {
    try {
        const billing::AccountActivationResult result =
            billing::AccountActivationResult::fromMap(response.jsonByContentType());
        fuzz::require(!result.status.isNull(), "a read activation has a status");
    } catch (const framework::FormatError& error) {
        fuzz::require(!error.message().isEmpty(), "a refused activation says why");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first two bytes choose the headers and the status, so both must exist; an input of
    // exactly two bytes still tests an empty body.
    if (size < 2) {
        return 0;
    }
    static const std::array<QByteArray, 4> contentTypes = {QByteArray(), "application/json",
                                                           "application/json; charset=utf-8", "text/plain"};
    static const std::array<int, 4> statuses = {200, 400, 409, 500};
    framework::HttpResponse response;
    // The remainder keeps any byte in range: a second byte of 5 gives 5 % 4 = 1, status 400.
    response.statusCode = statuses[data[1] % statuses.size()];
    // The empty entry stands for a reply that declares no content type, so no header is added.
    if (const QByteArray& type = contentTypes[data[0] % contentTypes.size()]; !type.isEmpty()) {
        response.headers.append({"Content-Type", type});
    }
    response.body = fuzz::bytesOf(data + 2, size - 2);
    // Each reader catches its own refusal, so one body is tried as all three replies even when the
    // first refuses it.
    readStatus(response);
    readApplyOutcome(response);
    readActivation(response);
    return 0;
}
