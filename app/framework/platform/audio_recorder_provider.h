#pragma once

#include "platform/audio_recorder.h"
#include "state/provider.h"

namespace quorvantis::framework {

// The module's one client of the audio-recorder plugin, made at start and given by the root scope.
extern const state::Provider<AudioRecorder*> audioRecorderProvider;

} // namespace quorvantis::framework
