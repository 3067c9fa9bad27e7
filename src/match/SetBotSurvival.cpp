/*
 * Reads the kill count from the scene's match controller once, picks the row for it and applies
 * that to the fighter. The row's health cut follows, then the boosts for high counts, and last the
 * flag that lets the fighter act. Later kills do not change an opponent already set up.
 */
#include "match/SetBotSurvival.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "fight/Controll.h"
#include "fight/Stats.h"
#include "fight/WeaponMain.h"
#include "match/MainConfig.h"

namespace rb {

RB_REGISTER(SetBotSurvival) {
  t.field("winCoef", &SetBotSurvival::winCoef).field("noweapon", &SetBotSurvival::noweapon);
}

namespace {

using lineup::kLast;
using lineup::Row;

// Kill counts 0 to 9: difficulty, weapon index, skin index, health cut.
constexpr Row kRows[10] = {
    {{3, 3}, {1, 1}, {0, 0}, 60},      {{4, 4}, {1, 3}, {0, 0}, 50},  {{4, 4}, {1, 5}, {0, 1}, 40},
    {{4, 4}, {0, 6}, {0, 2}, 30},      {{5, 5}, {0, 14}, {0, 2}, 15}, {{6, 6}, {0, 14}, {0, 3}, 0},
    {{8, 8}, {0, 14}, {0, 4}, 0},      {{8, 8}, {0, 18}, {0, 4}, 0},  {{8, 8}, {5, 18}, {2, 6}, 0},
    {{8, 10}, {5, 21}, {3, kLast}, 0},
};

}  // namespace

// The count must not be negative, as it indexes the table; awake sees to that. From 10 on the
// weapon's lower bound rises with the count and stops at 17, so 12 kills draw from weapon 12 up
// and 30 kills from 17 up.
Row SetBotSurvival::rowFor(int kills) {
  if (kills < 10) return kRows[kills];
  return {{9, 10}, {std::min(kills, 17), kLast}, {4, kLast}, 0};
}

void SetBotSurvival::awake() {
  const MainConfig* mc = MainConfig::inScene("SetBotSurvival");
  // With no controller in the scene the opponent is set up as for 0 kills; inScene has already
  // logged the lack.
  int k = mc ? mc->deathNum : 0;
  if (k < 0) {
    logLine("SetBotSurvival: kill count " + std::to_string(k) + " is below 0; the opponent gets the first row");
    k = 0;
  }
  winCoef = k;
  const lineup::Fighter f = lineup::fighterOf(gameObject(), "SetBotSurvival");
  const Row row = rowFor(k);
  WeaponMain* weapon = lineup::applyRow(row, f, !noweapon, "SetBotSurvival");
  // The opponent starts at full health of a lower maximum.
  if (row.healthCut != 0 && f.stats) lineup::raiseHealth(*f.stats, static_cast<float>(-row.healthCut));
  if (k >= 10 && weapon) boostWeapon(*weapon, k);
  if (k >= 11 && f.stats) boostStats(*f.stats, k);
  // MainConfig's StartFight sets this flag just once, on the fighters listed at that moment, so a
  // later arrival has to set its own.
  if (f.control) f.control->startFight = true;
}

// The count comes in unlimited, so the damage bounds keep moving: 2 to 17 at 10 kills, 12 to 34 at
// 20.
void SetBotSurvival::boostWeapon(WeaponMain& m, int k) {
  const float kf = static_cast<float>(k);
  m.damage += lineup::drawReal(kf - 8, 1.7f * kf);
  m.chanceDisarm += static_cast<float>(lineup::drawInt(2, k + 2));
  m.chanceCrit += static_cast<float>(lineup::drawInt(2, k + 3));
  m.critDamage += lineup::drawReal(0.1f, 1.1f);
  m.stunCoeficient += lineup::drawReal(0.1f, 1.3f);
  m.lifeSteal += static_cast<float>(lineup::drawInt(1, k + 3));
  if (lineup::drawOneInFour()) m.fireDamage += static_cast<float>(lineup::drawInt(k + 6, k + 27));
}

void SetBotSurvival::boostStats(Stats& s, int k) {
  const float kf = static_cast<float>(k);
  // The upper bound is quadratic: 51 to 120 health at 11 kills, 60 to 399 at 20.
  lineup::raiseHealth(s, static_cast<float>(lineup::drawInt(k + 40, k * k - 1)));
  // The draw lowers the value by at most 0.8. The smaller end grows with the count, from 0.65 at
  // 11 kills to its limit of 0.78 at 14.
  s.stunResist += lineup::drawReal(-std::min(kf / 20 + 0.1f, 0.78f), -0.8f);
  s.chanceRevive += static_cast<float>(lineup::drawInt(1, 6));
  s.regenHp += static_cast<float>(lineup::drawInt(k, 2 * k - 1));
}

}  // namespace rb
