#pragma once

#include "quorvantis/channels/message_responder.h"

#include <QCborValue>
#include <QString>

namespace quorvantis::channels {

// The handler's side of one method call; the first answer counts.
class MethodResponder {
public:
    explicit MethodResponder(MessageResponder responder)
        : m_responder(std::move(responder)) {}

    void success(const QCborValue& value = {}) const;
    void error(const QString& code, const QString& message, const QCborValue& details = {}) const;
    void notImplemented() const;

private:
    MessageResponder m_responder;
};

} // namespace quorvantis::channels
