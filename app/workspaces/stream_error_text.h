#pragma once

#include <QString>

namespace quorvantis::workspaces {

// How a live subscription's error reads on the console: "code: message", or the message without a code.
inline QString streamErrorText(const QString& code, const QString& message) {
    return code.isEmpty() ? message : code + QStringLiteral(": ") + message;
}

} // namespace quorvantis::workspaces
