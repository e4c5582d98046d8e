#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace quorvantis::web_capture {

// The result of checking a capture against the ledger; shown, never stored.
struct WebConstatVerification {
    bool gatewayReached = false;
    bool hashValid = false;
    bool signatureValid = false;
    std::optional<QString> errorMessage;
    QDateTime checkedAt;

    // A check that stopped before its result: all three flags false.
    static WebConstatVerification errorForm(const QString& message, const QDateTime& now) {
        return {false, false, false, message, now.toUTC()};
    }

    bool operator==(const WebConstatVerification&) const = default;
};

} // namespace quorvantis::web_capture
