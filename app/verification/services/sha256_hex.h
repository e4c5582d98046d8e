#pragma once

#include <QByteArray>
#include <QString>

namespace quorvantis::verification {

// The SHA-256 of bytes as 64 lower-case hex digits, the form of a proof's fingerprint.
QString sha256Hex(const QByteArray& bytes);

} // namespace quorvantis::verification
