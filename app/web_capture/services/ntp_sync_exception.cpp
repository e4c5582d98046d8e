/*
 * Builds the exception with a prefixed text for what() and keeps the bare message beside it.
 */
#include "web_capture/services/ntp_sync_exception.h"

namespace quorvantis::web_capture {

NtpSyncException::NtpSyncException(const QString& message)
    : std::runtime_error((QStringLiteral("NtpSyncException: ") + message).toStdString())
    , m_message(message) {}

} // namespace quorvantis::web_capture
