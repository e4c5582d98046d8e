#pragma once

#include <QString>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::verification {

// Why a ledger reply of status 200 was refused. It is found away from the interface thread, where no
// language is known, and worded by text() where the verification is shown.
struct LedgerReplyFault {
    enum class Kind {
        // The body is not JSON.
        notJson,
        notAnObject,
        // A required text key is absent.
        missingField,
        // A required key holds something else than a text.
        notText,
        // An optional key holds something else than a text or null.
        notTextOrNull,
        // "fileBytesB64" is not canonical base64.
        notBase64,
    };

    Kind kind;
    // The record's key, for the three kinds that concern one.
    QString field;

    QString text(const framework::Localisation& localisation) const;

    bool operator==(const LedgerReplyFault&) const = default;
};

} // namespace quorvantis::verification
