#pragma once

#include "network/http_response.h"
#include "verification/ledger_reply_fault.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace quorvantis::verification {

// What a gateway reply of status 200 holds, read in one go away from the interface thread: the record's
// keys, the archive decoded from its base64 and that archive's SHA-256. The first failure stops the
// reading and is kept with the stage it belongs to, so the caller can report the stages in order.
struct LedgerReplyCheck {
    // The body is not a JSON object with the required text keys.
    std::optional<LedgerReplyFault> recordError;
    QString fileHash;
    QString signature;
    QString publicKey;
    std::optional<QString> pqcAlgorithm;
    // "fileBytesB64" absent or null.
    bool proofOnly = false;
    // "fileBytesB64" is not base64.
    std::optional<LedgerReplyFault> archiveError;
    QByteArray archive;
    // Lower-case hex SHA-256 of the archive.
    QString computedHash;

    static LedgerReplyCheck fromResponse(const framework::HttpResponse& response);
};

} // namespace quorvantis::verification
