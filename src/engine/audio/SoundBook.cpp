/*
 * Reads a JSON list of sound recipes and turns them into samples on demand. load() checks each
 * recipe before keeping it and fills lists that share one index per sound; indexOf() finds that
 * index by name, and make() and stream() use it to synthesise, make() trying the disk cache first.
 * addAll() registers the sounds with an AudioSystem as functions that call back into this book, so
 * a sound is not rendered until it is played.
 */
#include "engine/audio/SoundBook.h"

#include <cstdlib>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Log.h"

#ifndef RAGBLADE_ASSETS_DIR
#define RAGBLADE_ASSETS_DIR "assets"
#endif

namespace rb {

using Json = nlohmann::json;

bool SoundBook::load(const std::string& path, std::string* error, SoundDiskCache cache) {
  *this = SoundBook();
  // Any failure empties the book again, so a caller gets all the sounds or none, even when the
  // tenth entry is the bad one.
  auto fail = [&](const std::string& what) {
    *this = SoundBook();
    if (error) *error = what;
    return false;
  };
  std::ifstream in(path);
  if (!in) return fail(path + ": cannot be read");
  // With false as the last argument a syntax error gives a discarded value instead of an
  // exception.
  const Json j = Json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail(path + ": not a JSON object");
  for (const auto& [key, value] : j.items())
    if (key != "instruments" && key != "sounds") return fail(path + ": /" + key + ": unknown key");
  if (j.contains("instruments") && !j["instruments"].is_object())
    return fail(path + ": /instruments: expected an object of named tone or noise bases");
  if (!j.contains("sounds") || !j["sounds"].is_array()) return fail(path + ": /sounds: expected a list of sounds");
  instruments_ = j.value("instruments", Json::object());
  const Json& instruments = instruments_;
  const std::string instrumentsText = instruments.dump();
  const Json& sounds = j["sounds"];
  for (size_t i = 0; i < sounds.size(); ++i) {
    const std::string where = path + ": /sounds/" + std::to_string(i);
    const Json& s = sounds[i];
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty())
      return fail(where + ": expected a sound with a \"name\"");
    const std::string name = s["name"].get<std::string>();
    if (indexOf(name) >= 0) return fail(where + ": a second sound named \"" + name + "\"");
    if (s.contains("loop") && !s["loop"].is_boolean()) return fail(where + "/loop: expected true or false");
    std::string problem;
    double seconds = 0;
    if (!SoundSynth::check(s, instruments, where, &seconds, &problem)) return fail(problem);
    names_.push_back(name);
    recipes_.push_back(s);
    // The instruments go into the hash with the recipe because render() uses both: a key from the
    // recipe alone would still match samples cached before an instrument changed.
    keys_.push_back(soundRecipeHash(s.dump(), instrumentsText));
    seconds_.push_back(seconds);
    loops_.push_back(s.value("loop", false));
  }
  cache_ = std::move(cache);
  path_ = path;
  return true;
}

std::string SoundBook::gamePath() {
  const char* env = std::getenv("RAGBLADE_ASSETS");
  // A variable that is set but empty counts as unset.
  return std::string(env && *env ? env : RAGBLADE_ASSETS_DIR) + "/sounds.json";
}

const SoundBook& SoundBook::game() {
  // Loaded at the first call and kept for the rest of the run. After a failed load the book is
  // empty: make() gives no samples and addAll() adds nothing.
  static const SoundBook book = [] {
    SoundBook b;
    std::string error;
    if (!b.load(gamePath(), &error, SoundDiskCache(SoundDiskCache::defaultFolder()))) logLine("sounds: " + error + "; the game has no sounds");
    return b;
  }();
  return book;
}

int SoundBook::indexOf(std::string_view name) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  return -1;
}

Pcm SoundBook::make(std::string_view name) const {
  const int i = indexOf(name);
  if (i < 0) return Pcm{};
  if (std::optional<Pcm> kept = cache_.load(keys_[i])) return std::move(*kept);
  std::string problem;
  Pcm pcm = SoundSynth::render(recipes_[i], instruments_, path_ + ": /sounds/" + std::to_string(i), &problem);
  if (pcm.samples.empty()) {
    logLine("sounds: " + problem + "; \"" + std::string(name) + "\" stays silent");
    return pcm;
  }
  // A failed store only costs the next run the same synthesis.
  cache_.store(keys_[i], pcm);
  return pcm;
}

std::unique_ptr<PcmStream> SoundBook::stream(std::string_view name) const {
  const int i = indexOf(name);
  if (i < 0 || !SoundSynth::canStream(recipes_[i])) return nullptr;
  std::string problem;
  std::unique_ptr<PcmStream> s = SoundSynth::stream(recipes_[i], instruments_, path_ + ": /sounds/" + std::to_string(i), &problem);
  if (!s) logLine("sounds: " + problem + "; \"" + std::string(name) + "\" stays silent");
  return s;
}

double SoundBook::seconds(std::string_view name) const {
  const int i = indexOf(name);
  return i >= 0 ? seconds_[i] : 0.0;
}

bool SoundBook::isLoop(std::string_view name) const {
  const int i = indexOf(name);
  return i >= 0 && loops_[i];
}

int SoundBook::addAll(AudioSystem& audio) const {
  int added = 0;
  for (size_t i = 0; i < names_.size(); ++i) {
    const std::string name = names_[i];
    // The functions hold this, so the book must stay where it is while audio can still play a
    // sound not yet made; the static book of game() does. name is captured by value because the
    // loop's own copy ends with each round.
    const AudioClip clip = SoundSynth::canStream(recipes_[i])
                               ? audio.addStreamedClip(name, seconds_[i], [this, name] { return stream(name); })
                               : audio.addLazyClip(name, seconds_[i], [this, name] { return make(name); });
    if (clip.valid()) ++added;
  }
  return added;
}

}  // namespace rb
