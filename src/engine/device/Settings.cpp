/*
 * Keeps dotted keys mapped to JSON values and answers typed lookups on them. Loading empties the
 * map and then lays the layers over it in turn, so the last writer of a key wins. Both files and
 * overrides end in set(), which also re-arms the warning for that key. The typed getters go
 * through find() and check the JSON kind; a mismatch reaches warnKind(), which logs it, and the
 * caller gets its fallback.
 */
#include "engine/device/Settings.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"

namespace rb {
namespace {

namespace fs = std::filesystem;

// An unset or empty HOME falls through to the password database, and then to the current
// directory, so the result is never empty through HOME.
std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

// The JSON of a file, or a message saying why there is none.
bool readJsonObject(const std::string& path, Settings::Json& out, std::string& why) {
  std::string text;
  if (!readDataFile(path, text, &why)) return false;
  try {
    out = Settings::Json::parse(text);
  } catch (const std::exception& e) {
    why = e.what();
    return false;
  }
  // By now out already holds the parsed value, so callers may use it only when the result is true.
  if (!out.is_object()) {
    why = std::string("holds a JSON ") + out.type_name() + ", not an object";
    return false;
  }
  return true;
}

}  // namespace

void Settings::load(const std::string& defaultsPath, const std::string& userPath,
                    const std::vector<std::string>& overrides) {
  clear();
  loadFile(defaultsPath, true);
  loadFile(userPath, false);
  for (const std::string& o : overrides) applyOverride(o);
}

bool Settings::loadFile(const std::string& path, bool required) {
  // With an error code, exists() reports a failed check as false instead of throwing, so such a
  // path is handled as missing.
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    if (required) logLine("settings: " + path + " is missing; using built-in defaults");
    return false;
  }
  Json doc;
  std::string why;
  if (!readJsonObject(path, doc, why)) {
    logLine("settings: ignoring " + path + ": " + why);
    return false;
  }
  // Only top-level keys are merged: an object value replaces the earlier object whole, including
  // members the new one does not name.
  for (auto& [key, value] : doc.items()) set(key, value);
  return true;
}

bool Settings::applyOverride(std::string_view keyEqualsValue) {
  // The first '=' splits, so "a=b=c" sets a to "b=c".
  const size_t eq = keyEqualsValue.find('=');
  if (eq == std::string_view::npos || eq == 0) {
    logLine("settings: --set wants key=value, not '" + std::string(keyEqualsValue) + "'");
    return false;
  }
  const std::string text(keyEqualsValue.substr(eq + 1));
  // Parsing without exceptions marks bad input as discarded. "device.memoryMB=512" stores a
  // number, while "device.language=ru" is not JSON and stores the text "ru".
  Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded()) value = text;
  set(std::string(keyEqualsValue.substr(0, eq)), std::move(value));
  return true;
}

void Settings::set(const std::string& key, Json value) {
  values_[key] = std::move(value);
  warned_.erase(key);
}

void Settings::clear() {
  values_.clear();
  warned_.clear();
}

// For "physics.layers.ball" with no exact match, tries "physics.layers" and then descends to
// "ball"; failing that key, tries "physics" and descends through "layers" and "ball". The pointer
// refers into values_, so replacing the key or clearing the settings invalidates it.
const Settings::Json* Settings::find(std::string_view key) const {
  if (auto it = values_.find(key); it != values_.end()) return &it->second;
  // The longest key that is a dotted prefix, then down through its objects.
  for (size_t cut = key.rfind('.'); cut != std::string_view::npos && cut > 0;
       cut = key.rfind('.', cut - 1)) {
    auto it = values_.find(key.substr(0, cut));
    if (it == values_.end()) continue;
    const Json* at = &it->second;
    std::string_view rest = key.substr(cut + 1);
    for (;;) {
      const size_t dot = rest.find('.');
      // The longest stored prefix decides alone: when the path breaks off inside it, shorter
      // prefixes are not tried.
      if (!at->is_object()) return nullptr;
      auto part = at->find(std::string(rest.substr(0, dot)));
      if (part == at->end()) return nullptr;
      at = &*part;
      if (dot == std::string_view::npos) return at;
      rest = rest.substr(dot + 1);
    }
  }
  return nullptr;
}

void Settings::warnKind(std::string_view key, const Json& value, const char* wanted) const {
  // emplace reports whether the key was new, which limits the log to one line until set() or
  // clear() forgets the key.
  if (!warned_.emplace(key).second) return;
  // Overrides come from the command line in any encoding: bytes that are not UTF-8 are shown
  // replaced rather than thrown over.
  logLine("settings: '" + std::string(key) + "' is " + value.dump(-1, ' ', false, Json::error_handler_t::replace) +
          ", not " + wanted + "; using the default");
}

std::string Settings::getString(std::string_view key, const std::string& fallback) const {
  const Json* v = find(key);
  if (!v) return fallback;
  if (v->is_string()) return v->get<std::string>();
  warnKind(key, *v, "a text");
  return fallback;
}

int Settings::getInt(std::string_view key, int fallback) const {
  const Json* v = find(key);
  if (!v) return fallback;
  // Unsigned values are tested first because is_number_integer() holds for them too, and a huge
  // one read as int64_t could turn negative and pass the range check.
  if (v->is_number_unsigned()) {
    if (v->get<uint64_t>() <= static_cast<uint64_t>(INT_MAX)) return v->get<int>();
  } else if (v->is_number_integer()) {
    const int64_t i = v->get<int64_t>();
    if (i >= INT_MIN && i <= INT_MAX) return static_cast<int>(i);
  } else if (v->is_number_float()) {
    const double d = v->get<double>();
    // Accepts 3.0 as 3 but refuses 2.5. The range is checked before the cast, since converting an
    // out-of-range double to int is undefined.
    if (std::isfinite(d) && d == std::floor(d) && d >= INT_MIN && d <= INT_MAX)
      return static_cast<int>(d);
  }
  warnKind(key, *v, "a whole number in range");
  return fallback;
}

float Settings::getFloat(std::string_view key, float fallback) const {
  const Json* v = find(key);
  if (!v) return fallback;
  if (v->is_number()) return v->get<float>();
  warnKind(key, *v, "a number");
  return fallback;
}

bool Settings::getBool(std::string_view key, bool fallback) const {
  const Json* v = find(key);
  if (!v) return fallback;
  if (v->is_boolean()) return v->get<bool>();
  warnKind(key, *v, "true or false");
  return fallback;
}

Settings::Json Settings::getJson(std::string_view key, const Json& fallback) const {
  const Json* v = find(key);
  // No kind check here: a stored JSON null is returned as null, not replaced by the fallback.
  return v ? *v : fallback;
}

std::vector<std::string> Settings::keys() const {
  std::vector<std::string> out;
  // The map's ordering gives the sorted result; members nested inside object values are not
  // listed.
  for (const auto& [k, v] : values_) out.push_back(k);
  return out;
}

std::string Settings::userPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are invalid under the XDG rules and are ignored.
  const fs::path base = xdg && xdg[0] == '/' ? fs::path(xdg) : fs::path(homeFolder()) / ".local" / "share";
  return (base / "ragblade" / "settings.json").string();
}

}  // namespace rb
