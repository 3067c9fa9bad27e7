#include "engine/audio/SoundBook.h"

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Log.h"

#ifndef RAGBLADE_ASSETS_DIR
#define RAGBLADE_ASSETS_DIR "assets"
#endif

namespace rb {

using Json = nlohmann::json;

bool SoundBook::load(const std::string& path, std::string* error) {
  *this = SoundBook();
  auto fail = [&](const std::string& what) {
    *this = SoundBook();
    if (error) *error = what;
    return false;
  };
  std::ifstream in(path);
  if (!in) return fail(path + ": cannot be read");
  const Json j = Json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail(path + ": not a JSON object");
  for (const auto& [key, value] : j.items())
    if (key != "instruments" && key != "sounds") return fail(path + ": /" + key + ": unknown key");
  if (j.contains("instruments") && !j["instruments"].is_object())
    return fail(path + ": /instruments: expected an object of named tone or noise bases");
  if (!j.contains("sounds") || !j["sounds"].is_array()) return fail(path + ": /sounds: expected a list of sounds");
  const Json instruments = j.value("instruments", Json::object());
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
    Pcm clip = SoundSynth::render(s, instruments, where, &problem);
    if (clip.samples.empty()) return fail(problem);
    names_.push_back(name);
    clips_.push_back(std::move(clip));
    loops_.push_back(s.value("loop", false));
  }
  return true;
}

std::string SoundBook::gamePath() {
  const char* env = std::getenv("RAGBLADE_ASSETS");
  return std::string(env && *env ? env : RAGBLADE_ASSETS_DIR) + "/sounds.json";
}

const SoundBook& SoundBook::game() {
  static const SoundBook book = [] {
    SoundBook b;
    std::string error;
    if (!b.load(gamePath(), &error)) logLine("sounds: " + error + "; the game has no sounds");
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
  return i >= 0 ? clips_[i] : Pcm{};
}

bool SoundBook::isLoop(std::string_view name) const {
  const int i = indexOf(name);
  return i >= 0 && loops_[i];
}

int SoundBook::addAll(AudioSystem& audio) const {
  int added = 0;
  for (size_t i = 0; i < names_.size(); ++i)
    if (audio.addClip(names_[i], clips_[i]).valid()) ++added;
  return added;
}

}  // namespace rb
