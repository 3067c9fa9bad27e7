#pragma once
// The game's settings: dotted keys ("device.os") to JSON values, in layers. The game's
// defaults (assets/settings.json), then the user's file, then "--set key=value" from the
// command line; each layer replaces the keys it names. docs/DEVICE.md lists the keys.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace rb {

class Settings {
public:
  using Json = nlohmann::json;

  // Forgets everything, then reads the three layers. A missing user file is normal.
  void load(const std::string& defaultsPath, const std::string& userPath,
            const std::vector<std::string>& overrides);
  // Lays a file's keys over the current ones. The file must hold one JSON object. A broken
  // file changes nothing and gives one log line naming it and the fault; a missing file
  // logs only when required. Returns true when the file was read.
  bool loadFile(const std::string& path, bool required);
  // "key=value": the value as JSON if it parses as JSON, otherwise the text itself. A text
  // without '=' or with an empty key is refused with a log line.
  bool applyOverride(std::string_view keyEqualsValue);
  void set(const std::string& key, Json value);
  void clear();

  bool has(std::string_view key) const { return find(key) != nullptr; }
  // The value of key: the key itself, or a path into an object value ("physics.layers.ball"
  // reads "ball" inside "physics.layers"). nullptr when absent.
  const Json* find(std::string_view key) const;

  // The value when present and of the right kind, else fallback. A value of the wrong kind
  // is logged once per key. getInt takes whole numbers in the int range; getFloat any number.
  std::string getString(std::string_view key, const std::string& fallback = "") const;
  int getInt(std::string_view key, int fallback = 0) const;
  float getFloat(std::string_view key, float fallback = 0) const;
  bool getBool(std::string_view key, bool fallback = false) const;
  Json getJson(std::string_view key, const Json& fallback = nullptr) const;

  // Every key that was set, sorted.
  std::vector<std::string> keys() const;

  // $XDG_DATA_HOME/ragblade/settings.json, or ~/.local/share/ragblade/settings.json.
  static std::string userPath();

private:
  void warnKind(std::string_view key, const Json& value, const char* wanted) const;

  std::map<std::string, Json, std::less<>> values_;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace rb
