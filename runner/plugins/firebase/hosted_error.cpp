/*
 * Creates the errors the hosted services report, either directly for a bad argument or from a
 * failed reply. fromReply goes from the most basic failure to the most specific: no answer, no
 * connection, a message from the service, and last a body it cannot use. The caller supplies
 * codeFor, which maps a service's message to a code.
 */
#include "hosted_error.h"

#include <QJsonObject>

namespace quorvantis::runner::firebase {

void HostedError::refuseArgument(const QString& why) {
    throw HostedError(QStringLiteral("invalid-argument"), why);
}

HostedError HostedError::fromReply(const RestReply& reply, const QString& service,
                                   const std::function<QString(const QString&)>& codeFor) {
    if (reply.timedOut) {
        return {QStringLiteral("timeout"),
                QStringLiteral("No answer in time from ") + service + QStringLiteral(".")};
    }
    if (reply.transportFailed()) {
        return {QStringLiteral("network-request-failed"),
                QStringLiteral("Network error reaching ") + service + QStringLiteral(": ") + reply.errorText};
    }
    const QJsonValue error = reply.body.value(QStringLiteral("error"));
    // If "error" is absent or not an object, the message stays empty and the generic texts below
    // apply.
    const QString message = error.toObject().value(QStringLiteral("message")).toString();
    if (reply.jsonBody && !message.isEmpty()) {
        // A message the service's table cannot name still fails with a code the module can act on.
        const QString code = codeFor(message);
        return {code.isEmpty() ? QStringLiteral("internal-error") : code, message};
    }
    // With status 200 the caller has rejected the content, so the text blames the reply rather
    // than an HTTP error.
    if (reply.status == 200) {
        return {QStringLiteral("internal-error"),
                QStringLiteral("Malformed reply from ") + service + QStringLiteral(".")};
    }
    return {QStringLiteral("internal-error"), QStringLiteral("Unreadable error from ") + service +
                                                  QStringLiteral(" (HTTP ") + QString::number(reply.status) +
                                                  QStringLiteral(").")};
}

} // namespace quorvantis::runner::firebase
