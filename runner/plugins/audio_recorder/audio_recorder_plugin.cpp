/*
 * Answers the recorder channel and keeps the recorders it makes in a map by id. Each "create"
 * joins an input and a recorder in a capture session, stores the three together and answers the id
 * that "dispose" later takes.
 */
#include "audio_recorder/audio_recorder_plugin.h"

#include <QCborMap>
#include <QMediaDevices>

namespace quorvantis::runner {

void AudioRecorderPlugin::registerWith(QvPluginRegistrarRef registrar) {
    auto* plugin = new AudioRecorderPlugin(QvPluginRegistrarGetMessenger(registrar));
    // The registrar receives the plugin along with the function that deletes it; nothing else here
    // deletes it.
    QvPluginRegistrarAttachPlugin(registrar, plugin,
                                  [](void* instance) { delete static_cast<AudioRecorderPlugin*>(instance); });
}

AudioRecorderPlugin::AudioRecorderPlugin(QvMessengerRef messenger)
    : m_messenger(messenger, QvMessengerGetApi())
    , m_channel(m_messenger, QStringLiteral("quorvantis/audio_recorder")) {
    m_channel.setMethodCallHandler(
        [this](const channels::MethodCall& call, const channels::MethodResponder& responder) {
            handle(call, responder);
        });
}

AudioRecorderPlugin::~AudioRecorderPlugin() = default;

void AudioRecorderPlugin::handle(const channels::MethodCall& call,
                                 const channels::MethodResponder& responder) {
    if (call.method == QLatin1String("isAvailable")) {
        responder.success(!QMediaDevices::audioInputs().isEmpty());
    } else if (call.method == QLatin1String("create")) {
        auto recorder = std::make_unique<Recorder>();
        // QAudioInput starts on the system's default input device.
        recorder->session.setAudioInput(&recorder->input);
        recorder->session.setRecorder(&recorder->recorder);
        // Ids start at 1 and are not reused, so a stale id cannot reach a newer recorder.
        const qint64 id = m_nextId++;
        m_recorders.emplace(id, std::move(recorder));
        responder.success(id);
    } else if (call.method == QLatin1String("dispose")) {
        // A missing id, or arguments that are not a map, read as 0, which no recorder has: nothing
        // is erased and the call still succeeds.
        m_recorders.erase(call.arguments.toMap().value(QStringLiteral("recorderId")).toInteger());
        responder.success();
    } else {
        responder.notImplemented();
    }
}

} // namespace quorvantis::runner
