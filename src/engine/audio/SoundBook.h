#pragma once
// A book of sound recipes read from one JSON file (the game's is assets/sounds.json):
// {"instruments": {name: tone or noise base}, "sounds": [{"name": ..., "loop": bool, recipe}]}.
// The synthesiser makes each clip from its recipe when it is first asked for (loading only checks
// the recipes), and a made clip is kept in the disk cache; the engine names no sound of its own.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/Pcm.h"
#include "engine/audio/SoundDiskCache.h"

namespace rb {

class AudioSystem;

class SoundBook {
public:
  // Reads the whole file and checks every recipe without making it; false with a message naming
  // the file and the JSON path, and the book stays empty. Made clips go to and come from cache.
  bool load(const std::string& path, std::string* error, SoundDiskCache cache = SoundDiskCache());
  // The game's book, read once from the assets folder, with the cache in the user's cache
  // folder; a bad file is logged once and leaves it empty.
  static const SoundBook& game();
  static std::string gamePath();

  // The sound names in file order.
  const std::vector<std::string>& names() const { return names_; }
  // The clip of that name, from the cache when a sound file there checks out, else synthesised
  // (and stored); an empty Pcm for an unknown name.
  Pcm make(std::string_view name) const;
  // The clip made a piece at a time, for a sound with a fixed "gain" (the music); null for any
  // other name. Streams are not cached: the synthesiser makes music far faster than it plays.
  std::unique_ptr<PcmStream> stream(std::string_view name) const;
  // Its length in seconds, known without making it (0 for an unknown name).
  double seconds(std::string_view name) const;
  // Music, meant to be played with loop on.
  bool isLoop(std::string_view name) const;
  // Registers every clip with audio under its name, to be made when first played (those that
  // can stream, as streams); answers how many were added. The book must outlive audio's use of them.
  int addAll(AudioSystem& audio) const;

private:
  int indexOf(std::string_view name) const;

  std::vector<std::string> names_;
  std::vector<nlohmann::json> recipes_;
  std::vector<std::uint64_t> keys_;  // cache keys
  std::vector<double> seconds_;
  std::vector<bool> loops_;
  nlohmann::json instruments_;
  SoundDiskCache cache_;
  std::string path_;
};

}  // namespace rb
