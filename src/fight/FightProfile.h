#pragma once
// The fight's reads and writes of the player's profile. Without a profile store every read
// answers 0 or "" and writes go nowhere, as for an absent key.
#include <optional>
#include <string>
#include <string_view>

namespace rb::fight {

int profileInt(const std::string& key);
void setProfileInt(const std::string& key, int value);
std::string profileString(const std::string& key);
void setProfileString(const std::string& key, const std::string& value);

// Whole decimal integer text, optionally signed; nothing else.
std::optional<int> parseInt(std::string_view text);
// Decimal number text ("12", "-5", "0.5"); nothing else.
std::optional<float> parseNumber(std::string_view text);

}  // namespace rb::fight
