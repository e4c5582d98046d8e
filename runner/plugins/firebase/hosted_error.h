#pragma once

#include "rest_reply.h"

#include <QString>
#include <functional>
#include <stdexcept>

namespace quorvantis::runner::firebase {

// A failure a plugin answers a call with: the channel error's code and message.
class HostedError : public std::runtime_error {
public:
    HostedError(QString code, QString message)
        : std::runtime_error(message.toStdString())
        , m_code(std::move(code))
        , m_message(std::move(message)) {}

    const QString& code() const { return m_code; }
    const QString& message() const { return m_message; }

    // Turns a reply that is not a usable success into an error: a time-out, a transport failure, the
    // service's own error message (its code chosen by codeFor), or an unreadable body.
    static HostedError fromReply(const RestReply& reply, const QString& service,
                                 const std::function<QString(const QString& serviceMessage)>& codeFor);

    // An argument the caller passed that the service would refuse.
    [[noreturn]] static void refuseArgument(const QString& why);

private:
    QString m_code;
    QString m_message;
};

} // namespace quorvantis::runner::firebase
