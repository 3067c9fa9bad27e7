#pragma once
// The synthesiser: turns a sound recipe (data) into samples, the same samples on every run and
// machine, 44.1 kHz mono. A recipe is a length, a peak the result is normalised to, and a list
// of parts: tones (partials, envelope, pitch glide), noise bursts (filtered, seeded) and noise
// sweeps, each placed once, at a list of times, or as a track of notes on a beat grid. The
// format is described in docs/SOUNDS.md.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/Pcm.h"

namespace rb {

class SoundSynth {
public:
  static constexpr int kSampleRate = 44100;
  // The longest sound a recipe may ask for, so a typo cannot eat the memory.
  static constexpr double kMaxSeconds = 60;

  // Renders one recipe; instruments holds the named tone and noise bases that parts refer to
  // with "like". An empty Pcm and a message naming the JSON path when the recipe is malformed.
  static Pcm render(const nlohmann::json& recipe, const nlohmann::json& instruments, const std::string& path,
                    std::string* error);
};

}  // namespace rb
