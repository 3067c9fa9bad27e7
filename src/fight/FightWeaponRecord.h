#pragma once
// A weapon item record as the fight reads it: "index;origin;level;damage;crit;stun;disarm;drag;mass".
#include <optional>
#include <string>

namespace rb::fight {

struct WeaponRecord {
  int catalogueIndex = 0;  // field 0
  float damage = 0;        // field 3
  float chanceCrit = 0;    // field 4
  float stun = 0;          // field 5, hundredths
  float chanceDisarm = 0;  // field 6
  float drag = 0;          // field 7, thousandths
  float mass = 0;          // field 8, tenths
};

// The fields the fight uses, or nothing with why saying what is wrong. Fields 1 and 2 are
// not read (field 1 is an origin marker, not a number).
std::optional<WeaponRecord> parseWeaponRecord(const std::string& text, std::string* why);

}  // namespace rb::fight
