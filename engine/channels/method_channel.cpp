/*
 * Carries method calls and their results over a BinaryMessenger, with StandardCodec translating
 * both ways. The caller's side turns encoding failures and refused sends into error results; the
 * handler's side turns undecodable calls and standard exceptions into error replies. The messenger
 * callbacks capture copies of the functions they need and not the channel, so a temporary
 * MethodChannel is enough.
 */
#include "quorvantis/channels/method_channel.h"

#include "quorvantis/channels/codec_error.h"
#include "quorvantis/channels/standard_codec.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace quorvantis::channels {

namespace {

// Queues the result on the application object, so a local failure does not run the callback inside
// invokeMethod. This needs an existing QCoreApplication.
void answerLater(const MethodChannel::ResultCallback& onResult, MethodResult result) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [onResult, result = std::move(result)] { onResult(result); },
        Qt::QueuedConnection);
}

} // namespace

MethodChannel::MethodChannel(BinaryMessenger& messenger, QString name)
    : m_messenger(messenger)
    , m_name(std::move(name)) {}

// onResult is called without a check, so it must hold a function.
void MethodChannel::invokeMethod(const QString& method, const QCborValue& arguments,
                                 ResultCallback onResult) const {
    QByteArray message;
    try {
        message = StandardCodec::encodeMethodCall(MethodCall{method, arguments});
    } catch (const CodecError& error) {
        answerLater(onResult,
                    MethodResult::error(QStringLiteral("bad_arguments"), QString::fromUtf8(error.what())));
        return;
    }
    const bool sent = m_messenger.send(m_name, message, [onResult](const QByteArray& reply) {
        onResult(StandardCodec::decodeReply(reply));
    });
    if (!sent) {
        answerLater(onResult, MethodResult::error(QStringLiteral("channel_closed"),
                                                  QStringLiteral("The channel %1 is closed.").arg(m_name)));
    }
}

void MethodChannel::setMethodCallHandler(CallHandler handler) const {
    if (!handler) {
        m_messenger.setHandler(m_name, {});
        return;
    }
    m_messenger.setHandler(
        m_name, [handler = std::move(handler)](const QByteArray& message, const MessageResponder& raw) {
            const MethodResponder responder(raw);
            MethodCall call;
            try {
                call = StandardCodec::decodeMethodCall(message);
            } catch (const CodecError& error) {
                // The handler is not run for a call that cannot be decoded.
                responder.error(QStringLiteral("bad_message"), QString::fromUtf8(error.what()));
                return;
            }
            try {
                handler(call, responder);
            } catch (const std::exception& error) {
                // Also covers a result the codec cannot carry: encoding throws before anything is
                // sent, so this error is still the first answer. If the handler had already
                // answered, it is dropped.
                responder.error(QStringLiteral("internal_error"), QString::fromUtf8(error.what()));
            }
        });
}

} // namespace quorvantis::channels
