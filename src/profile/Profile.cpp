/*
 * Passes profile reads and writes to the engine's preference store and turns text into numbers.
 * The store is fetched anew on each call and may be null, which every accessor handles before
 * using it.
 */
#include "profile/Profile.h"

#include <charconv>

#include "engine/core/Engine.h"
#include "engine/prefs/PrefStore.h"

namespace rb::profile {

int getInt(const std::string& key) {
  const PrefStore* store = engine().prefs();
  return store ? store->getInt(key) : 0;
}

bool setInt(const std::string& key, int value) {
  PrefStore* store = engine().prefs();
  return store && store->setInt(key, value);
}

// An absent key counts as 0, so adding 5 to it writes 5.
bool addInt(const std::string& key, int delta) { return setInt(key, getInt(key) + delta); }

std::string getText(const std::string& key) {
  const PrefStore* store = engine().prefs();
  return store ? store->getString(key) : std::string();
}

bool setText(const std::string& key, const std::string& value) {
  PrefStore* store = engine().prefs();
  return store && store->setString(key, value);
}

bool hasKey(const std::string& key) {
  const PrefStore* store = engine().prefs();
  return store && store->hasKey(key);
}

std::optional<int> parseInt(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Text must be used up to its end: "12a" stops at the a and gives nothing. A value too large for
  // int sets ec and also gives nothing, as do a leading space or plus sign.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<float> parseNumber(std::string_view text) {
  float value = 0;
  const char* end = text.data() + text.size();
  // The fixed format does not read exponents, so "1e5" stops at the e and is refused below.
  auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace rb::profile
