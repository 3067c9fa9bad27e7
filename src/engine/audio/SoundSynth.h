#pragma once
// The game's sounds, generated in code at start-up: the same samples on every run and
// machine, 44.1 kHz mono. Peaks are normalised so nothing is louder than "hit" and the
// music sits well below the effects.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Pcm.h"

namespace rb {

class AudioSystem;

class SoundSynth {
public:
  static constexpr int kSampleRate = 44100;

  // hit, clash, click, dialog, upgrade, blacksmith, prize, whoosh, coin, music_menu, music_fight
  static const std::vector<std::string>& names();
  // The clip of that name; an empty Pcm for an unknown name.
  static Pcm make(std::string_view name);
  // The music clips, meant to be played with loop on; they start and end at zero.
  static bool isLoop(std::string_view name);
  // Registers every clip with audio under its name; answers how many were added.
  static int addAll(AudioSystem& audio);
};

}  // namespace rb
