#pragma once

#include <QString>
#include <stdexcept>

namespace quorvantis::web_capture {

// The clock check of the environment audit found no usable time; its text form is
// "NtpSyncException: " + the message.
class NtpSyncException : public std::runtime_error {
public:
    explicit NtpSyncException(const QString& message);

    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace quorvantis::web_capture
