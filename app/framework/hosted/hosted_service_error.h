#pragma once

#include <QString>
#include <stdexcept>

namespace quorvantis::framework {

// A refusal or failure of a hosted service as its plugin reports it: a code ("wrong-password",
// "requires-recent-login", "network-request-failed", ...) and the service's message.
class HostedServiceError : public std::runtime_error {
public:
    HostedServiceError(QString code, QString message);

    const QString& code() const { return m_code; }
    const QString& message() const { return m_message; }

private:
    QString m_code;
    QString m_message;
};

} // namespace quorvantis::framework
