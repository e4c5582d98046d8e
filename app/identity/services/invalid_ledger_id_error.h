#pragma once

#include "errors/format_error.h"

namespace quorvantis::identity {

// A transaction id that is not a ledger id (43 base64url characters), refused before it becomes part of a
// URL. Its message is the system's own; a screen words it by this type in the interface's language.
class InvalidLedgerIdError : public framework::FormatError {
public:
    InvalidLedgerIdError()
        : FormatError(QStringLiteral("Identifiant de transaction invalide.")) {}
};

} // namespace quorvantis::identity
