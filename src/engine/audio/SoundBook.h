#pragma once
// A book of sound recipes read from one JSON file (the game's is assets/sounds.json):
// {"instruments": {name: tone or noise base}, "sounds": [{"name": ..., "loop": bool, recipe}]}.
// The synthesiser makes each clip from its recipe; the engine names no sound of its own.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Pcm.h"

namespace rb {

class AudioSystem;

class SoundBook {
public:
  // Reads the whole file and renders every recipe; false with a message naming the file and the
  // JSON path, and the book stays empty.
  bool load(const std::string& path, std::string* error);
  // The game's book, read once from the assets folder; a bad file is logged once and leaves it empty.
  static const SoundBook& game();
  static std::string gamePath();

  // The sound names in file order.
  const std::vector<std::string>& names() const { return names_; }
  // The clip of that name; an empty Pcm for an unknown name.
  Pcm make(std::string_view name) const;
  // Music, meant to be played with loop on.
  bool isLoop(std::string_view name) const;
  // Registers every clip with audio under its name; answers how many were added.
  int addAll(AudioSystem& audio) const;

private:
  int indexOf(std::string_view name) const;

  std::vector<std::string> names_;
  std::vector<Pcm> clips_;
  std::vector<bool> loops_;
};

}  // namespace rb
