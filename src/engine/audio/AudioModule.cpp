#include "engine/audio/AudioModule.h"

#include "engine/audio/Audio.h"

namespace rb {

// A run that never opened the sound device does not open it here.
void AudioModule::endFrame() {
  if (audioOpen()) audio().update();
}

}  // namespace rb
