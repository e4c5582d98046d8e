// The backend's 200 reply to an anchoring: the ledger id, a non-empty text, and the timestamp fields
// that are texts, or a clear error before anything is kept; never a failure once the id is known.
#include "errors/app_exception.h"
#include "fuzz_input.h"
#include "notarisation/models/assurance_level.h"
#include "notarisation/services/anchoring_reply.h"

using namespace quorvantis;
using notarisation::AnchoringReply;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AnchoringReply reply;
    try {
        reply = AnchoringReply::fromBody(fuzz::bytesOf(data, size), QStringLiteral("sans txid"),
                                         [](const QString&) {});
    } catch (const framework::AppException& error) {
        fuzz::require(!error.message().isEmpty(), "a refused reply says why");
        return 0;
    }
    fuzz::require(!reply.txid.isEmpty(), "a kept reply has its ledger id");
    fuzz::require(!reply.assuranceLevel || notarisation::assuranceLevelCode(notarisation::parseAssuranceLevel(
                                               reply.assuranceLevel)) == *reply.assuranceLevel,
                  "only a level's own code is kept");
    return 0;
}
