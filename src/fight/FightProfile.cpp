/*
 * Lets fight code use the engine's preference store without testing whether there is one, and
 * reads numbers out of text strictly.
 */
#include "fight/FightProfile.h"

#include <charconv>

#include "engine/core/Engine.h"
#include "engine/prefs/PrefStore.h"

namespace rb::fight {

int profileInt(const std::string& key) {
  const PrefStore* store = engine().prefs();
  return store ? store->getInt(key) : 0;
}

void setProfileInt(const std::string& key, int value) {
  if (PrefStore* store = engine().prefs()) store->setInt(key, value);
}

std::string profileString(const std::string& key) {
  const PrefStore* store = engine().prefs();
  return store ? store->getString(key) : std::string();
}

void setProfileString(const std::string& key, const std::string& value) {
  if (PrefStore* store = engine().prefs()) store->setString(key, value);
}

std::optional<int> parseInt(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be used up: "12x" yields 12 but stops at the x and is refused, as is a
  // value too large for int.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<float> parseNumber(std::string_view text) {
  float value = 0;
  const char* end = text.data() + text.size();
  // The fixed format takes no exponent, so "1e3" stops at the e and is refused below.
  auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace rb::fight
