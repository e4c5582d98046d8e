#pragma once

#include "quorvantis/channels/binary_messenger.h"

#include <QCoroTask>
#include <QtGlobal>

namespace quorvantis::framework {

// Recorders of the desktop's default audio input, through the audio-recorder plugin. A plugin error or an
// answer of the wrong kind is thrown as a PlatformException.
class AudioRecorder {
public:
    explicit AudioRecorder(channels::BinaryMessenger& messenger)
        : m_messenger(messenger) {}
    virtual ~AudioRecorder() = default;

    // An audio input device exists.
    virtual QCoro::Task<bool> isAvailable();
    // Makes a recorder on the default input, which records nothing until told; its id.
    virtual QCoro::Task<qint64> create();
    // Releases the recorder; an unknown id is ignored.
    virtual QCoro::Task<> dispose(qint64 recorderId);

private:
    channels::BinaryMessenger& m_messenger;
};

} // namespace quorvantis::framework
