/*
 * Encodes a handler's answer and passes it to the shared MessageResponder; encoding comes first,
 * so a CodecError leaves the call unanswered and open for another answer.
 */
#include "quorvantis/channels/method_responder.h"

#include "quorvantis/channels/standard_codec.h"

namespace quorvantis::channels {

void MethodResponder::success(const QCborValue& value) const {
    m_responder.respond(StandardCodec::encodeSuccess(value));
}

void MethodResponder::error(const QString& code, const QString& message, const QCborValue& details) const {
    m_responder.respond(StandardCodec::encodeError(code, message, details));
}

void MethodResponder::notImplemented() const {
    m_responder.respond({});
}

} // namespace quorvantis::channels
