/*
 * Turns each recorder call into one method call on the plugin's channel and checks the kind of the
 * answer. A fresh MethodChannel is built per call over the shared messenger, which is held by
 * reference and must outlive the calls. The id from create() is what dispose() sends back to name
 * the recorder.
 */
#include "platform/audio_recorder.h"

#include "platform/channel_call.h"
#include "platform/platform_exception.h"

#include <QCborMap>

namespace quorvantis::framework {

namespace {

const QString kAudioRecorderChannel = QStringLiteral("quorvantis/audio_recorder");

[[noreturn]] void badAudioRecorderReply(const QString& method) {
    throw PlatformException(
        QStringLiteral("bad_reply"),
        QStringLiteral("The audio recorder answered %1 with a value of the wrong kind.").arg(method));
}

QCborMap recorderArguments(qint64 recorderId) {
    QCborMap arguments;
    arguments.insert(QStringLiteral("recorderId"), recorderId);
    return arguments;
}

} // namespace

QCoro::Task<bool> AudioRecorder::isAvailable() {
    co_return co_await callMethodBool(channels::MethodChannel(m_messenger, kAudioRecorderChannel),
                                      QStringLiteral("isAvailable"));
}

QCoro::Task<qint64> AudioRecorder::create() {
    const QString method = QStringLiteral("create");
    const QCborValue value =
        co_await callMethodValue(channels::MethodChannel(m_messenger, kAudioRecorderChannel), method);
    // Checked first because toInteger() gives 0 for a value of another kind, which would look like
    // an id.
    if (!value.isInteger()) {
        badAudioRecorderReply(method);
    }
    co_return value.toInteger();
}

// The answer's value is ignored; only an error or a missing method throws.
QCoro::Task<> AudioRecorder::dispose(qint64 recorderId) {
    const QCborMap arguments = recorderArguments(recorderId);
    co_await callMethodValue(channels::MethodChannel(m_messenger, kAudioRecorderChannel),
                             QStringLiteral("dispose"), arguments);
}

} // namespace quorvantis::framework
