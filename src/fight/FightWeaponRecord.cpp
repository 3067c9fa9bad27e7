/*
 * Splits a weapon record at its semicolons and converts the fields the fight needs, stopping at
 * the first bad one with a reason. Values are stored as written; scaling them is left to the
 * caller.
 */
#include "fight/FightWeaponRecord.h"

#include <vector>

#include "profile/Profile.h"

namespace rb::fight {
namespace {

std::vector<std::string> splitFields(const std::string& text) {
  // Starts with one empty field, so empty text counts as one field and "a;;b" as three.
  std::vector<std::string> out(1);
  for (char ch : text) {
    if (ch == ';') out.emplace_back();
    else out.back() += ch;
  }
  return out;
}

}  // namespace

std::optional<WeaponRecord> parseWeaponRecord(const std::string& text, std::string* why) {
  const std::vector<std::string> f = splitFields(text);
  if (f.size() < 9) {
    *why = "has " + std::to_string(f.size()) + " fields, needs 9";
    return std::nullopt;
  }
  WeaponRecord r;
  const std::optional<int> index = profile::parseInt(f[0]);
  if (!index) {
    *why = "field 0 \"" + f[0] + "\" is not a catalogue index";
    return std::nullopt;
  }
  r.catalogueIndex = *index;
  // Listed in field order from field 3 on, so field 5 lands in targets[2], the stun.
  float* targets[] = {&r.damage, &r.chanceCrit, &r.stun, &r.chanceDisarm, &r.drag, &r.mass};
  for (int i = 3; i <= 8; ++i) {
    const std::optional<float> v = profile::parseNumber(f[i]);
    if (!v) {
      *why = "field " + std::to_string(i) + " \"" + f[i] + "\" is not a number";
      return std::nullopt;
    }
    *targets[i - 3] = *v;
  }
  return r;
}

}  // namespace rb::fight
