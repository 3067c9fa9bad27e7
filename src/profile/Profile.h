#pragma once
// Typed access to the player's profile for every game folder. Without a profile store every
// read answers 0 or "" (as for an absent key) and writes go nowhere. A write answers whether
// it reached the profile file; the value is in memory for this run either way.
#include <optional>
#include <string>
#include <string_view>

namespace rb::profile {

int getInt(const std::string& key);
bool setInt(const std::string& key, int value);
// Adds delta to an integer key and writes the sum.
bool addInt(const std::string& key, int delta);
std::string getText(const std::string& key);
bool setText(const std::string& key, const std::string& value);
bool hasKey(const std::string& key);

// Whole decimal integer text, optionally signed; nothing else.
std::optional<int> parseInt(std::string_view text);
// Decimal number text ("12", "-5", "0.5"); nothing else.
std::optional<float> parseNumber(std::string_view text);

}  // namespace rb::profile
