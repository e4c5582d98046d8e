/*
 * Gives what() a combined "code: message" text while keeping both parts apart for callers that
 * branch on the code.
 */
#include "hosted/hosted_service_error.h"

namespace quorvantis::framework {

// The base is initialised first, so both strings are still whole when they are joined; the moves
// come after.
HostedServiceError::HostedServiceError(QString code, QString message)
    : std::runtime_error((code + QStringLiteral(": ") + message).toStdString())
    , m_code(std::move(code))
    , m_message(std::move(message)) {}

} // namespace quorvantis::framework
