/*
 * Derives a tier from the stored story level and applies one fixed row of ranges, the same for all
 * levels. The tier therefore shows only in the boosts, which are added to the weapon and the stats
 * after the row is in place.
 */
#include "match/SetBotStoryMode.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "fight/Controll.h"
#include "fight/Stats.h"
#include "fight/WeaponMain.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"

namespace rb {

RB_REGISTER(SetBotStoryMode) {
  t.field("winCoef", &SetBotStoryMode::winCoef).field("noweapon", &SetBotStoryMode::noweapon);
}

void SetBotStoryMode::awake() {
  const std::string level = profile::getText(profile::key::StoryLevel);
  // Level 40 gives tier 24. Text that does not parse gives tier 1 directly and so passes the check
  // below without a log line.
  const std::optional<int> parsed = profile::parseInt(level);
  int s = parsed ? *parsed - 16 : 1;
  // Below tier 1 the formulas turn around (a health boost would take health away).
  if (s < 1) {
    logLine("SetBotStoryMode: story level \"" + level + "\" is not above 16; the opponent gets tier 1");
    s = 1;
  }
  winCoef = s;
  const lineup::Fighter f = lineup::fighterOf(gameObject(), "SetBotStoryMode");
  const lineup::Row row{{9, 10}, {14, lineup::kLast}, {1, lineup::kLast}};
  WeaponMain* weapon = lineup::applyRow(row, f, !noweapon, "SetBotStoryMode");
  if (weapon) boostWeapon(*weapon, s);
  if (f.stats) boostStats(*f.stats, s);
  if (f.control) f.control->startFight = true;
}

// Disarm, crit, crit damage and stun have capped upper bounds, while damage, life steal and fire
// damage keep growing. Tier 30 draws 9 to 33 damage and, as s / 3 is a whole-number division, 1 to
// 10 life steal.
void SetBotStoryMode::boostWeapon(WeaponMain& m, int s) {
  const float sf = static_cast<float>(s);
  m.damage += lineup::drawReal(0.3f * sf, 1.1f * sf);
  m.chanceDisarm += lineup::drawReal(1, std::min(sf, 30.0f));
  m.chanceCrit += lineup::drawReal(1, std::min(sf, 70.0f));
  m.critDamage += lineup::drawReal(0.1f, std::min(sf / 20.1f, 1.5f));
  m.stunCoeficient += lineup::drawReal(0.1f, std::min(sf / 30.1f, 1.5f));
  m.lifeSteal += lineup::drawReal(1, static_cast<float>(s / 3));
  if (lineup::drawOneInFour()) m.fireDamage += lineup::drawReal(2, sf);
}

void SetBotStoryMode::boostStats(Stats& st, int s) {
  const float sf = static_cast<float>(s);
  // Tier 10 adds 50 to 70 health.
  lineup::raiseHealth(st, lineup::drawReal(4 * sf, 6 * sf) + 10);
  // Both bounds are negative, so the value falls: by about 0.43 to 0.65 at tier 10. The limits
  // hold it to 0.78 to 0.8 from tier 21 on.
  st.stunResist += lineup::drawReal(-std::min(sf / 30 + 0.1f, 0.78f), std::max((sf + 3) / -20, -0.8f));
  st.chanceRevive += static_cast<float>(lineup::drawInt(1, 6));
  st.regenHp += lineup::drawReal(0.7f * sf * 0.2f, 0.7f * sf);
}

}  // namespace rb
