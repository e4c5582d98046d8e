#pragma once

#include "quorvantis/channels/binary_messenger.h"
#include "quorvantis/channels/method_channel.h"
#include "quorvantis/engine.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QMediaCaptureSession>
#include <QMediaRecorder>
#include <map>
#include <memory>

namespace quorvantis::runner {

// Audio recorders on the desktop's default input through Qt Multimedia, on the channel
// "quorvantis/audio_recorder": "isAvailable" (an audio input device exists), "create" (a recorder that
// records nothing until told; answers its id) and "dispose" with {"recorderId"} (an unknown id is ignored).
class AudioRecorderPlugin {
public:
    static void registerWith(QvPluginRegistrarRef registrar);

    explicit AudioRecorderPlugin(QvMessengerRef messenger);
    ~AudioRecorderPlugin();

    std::size_t recorderCount() const { return m_recorders.size(); }

private:
    // The capture session of one recorder with its input and recorder.
    // The session last, so it is destroyed first and lets go of the other two.
    struct Recorder {
        QAudioInput input;
        QMediaRecorder recorder;
        QMediaCaptureSession session;
    };

    void handle(const channels::MethodCall& call, const channels::MethodResponder& responder);

    channels::BinaryMessenger m_messenger;
    channels::MethodChannel m_channel;
    std::map<qint64, std::unique_ptr<Recorder>> m_recorders;
    qint64 m_nextId = 1;
};

} // namespace quorvantis::runner
