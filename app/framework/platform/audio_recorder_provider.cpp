/*
 * Defines the provider of the audio recorder client without a default, so the root scope must
 * override it.
 */
#include "platform/audio_recorder_provider.h"

namespace quorvantis::framework {

const state::Provider<AudioRecorder*> audioRecorderProvider =
    state::Provider<AudioRecorder*>::requiringOverride(
        "audioRecorderProvider", "audioRecorderProvider must be overridden by the root scope");

} // namespace quorvantis::framework
