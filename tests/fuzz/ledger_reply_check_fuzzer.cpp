// A ledger gateway's reply of status 200, under the content types a gateway may declare: the record's
// keys, or the first stage that failed with its fault; the archive's fingerprint is that of the bytes
// kept.
#include "fuzz_input.h"
#include "verification/ledger_reply_check.h"

#include <QCryptographicHash>
#include <array>

using namespace quorvantis;
using verification::LedgerReplyCheck;
using verification::LedgerReplyFault;

namespace {

// A fault about one of the record's keys names it; the others name none.
bool namesItsKeyOnly(const LedgerReplyFault& fault) {
    using Kind = LedgerReplyFault::Kind;
    const bool aboutAKey = fault.kind != Kind::notJson && fault.kind != Kind::notAnObject;
    return aboutAKey != fault.field.isEmpty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static const std::array<QByteArray, 5> contentTypes = {
        QByteArray(), "application/json", "application/json; charset=utf-8", "text/plain; charset=iso-8859-1",
        "application/octet-stream"};
    framework::HttpResponse response;
    response.statusCode = 200;
    if (const QByteArray& type = contentTypes[data[0] % contentTypes.size()]; !type.isEmpty()) {
        response.headers.append({"Content-Type", type});
    }
    response.body = fuzz::bytesOf(data + 1, size - 1);

    const LedgerReplyCheck check = LedgerReplyCheck::fromResponse(response);
    if (check.recordError) {
        fuzz::require(check.recordError->kind != LedgerReplyFault::Kind::notBase64 &&
                          namesItsKeyOnly(*check.recordError),
                      "a refused record says why");
        fuzz::require(check.archive.isEmpty() && !check.archiveError && check.computedHash.isEmpty(),
                      "a refused record gives no archive");
        return 0;
    }
    if (check.proofOnly) {
        fuzz::require(check.archive.isEmpty() && !check.archiveError && check.computedHash.isEmpty(),
                      "a proof-only record carries no archive");
        return 0;
    }
    if (check.archiveError) {
        fuzz::require(check.archiveError->kind == LedgerReplyFault::Kind::notBase64 &&
                          namesItsKeyOnly(*check.archiveError) && check.archive.isEmpty() &&
                          check.computedHash.isEmpty(),
                      "an archive that does not decode gives no bytes and no fingerprint");
        return 0;
    }
    fuzz::require(
        check.computedHash ==
            QString::fromLatin1(QCryptographicHash::hash(check.archive, QCryptographicHash::Sha256).toHex()),
        "the fingerprint is the lower-case hex SHA-256 of the archive kept");
    return 0;
}
