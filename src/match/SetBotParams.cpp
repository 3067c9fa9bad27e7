/*
 * Turns the stored record into a tier, looks up that tier's row of ranges, and has the shared
 * lineup code apply it to the fighter. The weapon and stats boosts come last, since they add to
 * what the row has set up. Both boosts use the final tier, after the five-player draw and the cap.
 */
#include "match/SetBotParams.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "fight/Stats.h"
#include "fight/WeaponMain.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"

namespace rb {

RB_REGISTER(SetBotParams) {
  t.field("winCoef", &SetBotParams::winCoef)
      .field("mode5", &SetBotParams::mode5)
      .field("noweapon", &SetBotParams::noweapon);
}

namespace {

using lineup::kLast;
using lineup::Row;

// Tiers 0 to 9: difficulty, weapon index, skin index.
constexpr Row kRows[10] = {
    {{8, 8}, {1, 1}, {0, 0}},      {{9, 9}, {1, 3}, {0, 0}},      {{9, 9}, {1, 3}, {0, 1}},
    {{9, 9}, {1, 3}, {0, 2}},      {{9, 9}, {0, 14}, {0, 2}},     {{9, 9}, {0, 14}, {0, 3}},
    {{9, 9}, {0, 14}, {0, 4}},     {{9, 9}, {0, 18}, {0, 4}},     {{10, 10}, {5, 18}, {2, 6}},
    {{8, 10}, {5, 21}, {3, kLast}},
};

}  // namespace

// The tier indexes the table directly, so it must not be negative; awake raises such values to 0
// first. From 10 up the lower weapon bound follows the tier: tier 12 draws from weapon 12 to
// kLast, and 15 is the highest lower bound.
Row SetBotParams::rowFor(int tier) {
  if (tier < 10) return kRows[tier];
  return {{9, 10}, {std::min(tier, 15), kLast}, {4, kLast}};
}

void SetBotParams::awake() {
  int w = profile::getInt(profile::key::winCoef);
  if (w < 0) {
    logLine("SetBotParams: \"winCoef\" " + std::to_string(w) + " is below 0; the opponent gets tier 0");
    w = 0;
  }
  // Each fighter of a five-player scene with weapons draws its own tier.
  if (!noweapon && mode5 && w >= 10 && w <= 13) w = lineup::drawInt(8, 13);
  const lineup::Fighter f = lineup::fighterOf(gameObject(), "SetBotParams");
  // The difficulty of the top row is drawn before the tier is capped; the cap changes neither.
  if (w >= 16) w = 15;
  // This is the tier after all changes, not the stored record: a record of 40 shows 15. In a
  // five-player scene with weapons a record of 12 may become 8, which then gets neither boost
  // below.
  winCoef = w;
  WeaponMain* weapon = lineup::applyRow(rowFor(w), f, !noweapon, "SetBotParams");
  if (w >= 10 && weapon) boostWeapon(*weapon, w);
  if (w >= 11 && f.stats) boostStats(*f.stats, w);
}

// Adds to the weapon's present values, so a second call would stack. The damage bounds widen with
// the tier: 2 to 15 at tier 10, 7 to 22.5 at tier 15.
void SetBotParams::boostWeapon(WeaponMain& m, int w) {
  m.damage += lineup::drawReal(static_cast<float>(w - 8), 1.5f * static_cast<float>(w));
  m.chanceDisarm += static_cast<float>(lineup::drawInt(2, w + 2));
  m.chanceCrit += static_cast<float>(lineup::drawInt(2, w + 3));
  m.critDamage += lineup::drawReal(0.1f, 1.1f);
  m.stunCoeficient += lineup::drawReal(0.1f, 1.3f);
  m.lifeSteal += static_cast<float>(lineup::drawInt(1, w + 3));
  if (lineup::drawOneInFour()) m.fireDamage += static_cast<float>(lineup::drawInt(6, 47));
}

void SetBotParams::boostStats(Stats& s, int w) {
  // The upper bound grows with the square of the tier: 51 to 120 at tier 11, 55 to 224 at tier 15.
  lineup::raiseHealth(s, static_cast<float>(lineup::drawInt(w + 40, w * w - 1)));
  s.stunResist += lineup::drawReal(-0.1f, -0.8f);
  s.chanceRevive += static_cast<float>(lineup::drawInt(1, 6));
  s.regenHp += static_cast<float>(lineup::drawInt(1, 13));
}

}  // namespace rb
