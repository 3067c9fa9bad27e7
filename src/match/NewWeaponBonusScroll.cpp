/*
 * At its start the dialog compares the stored story level with a fixed list, puts itself in as the
 * match's victory panel on a hit, and switches itself off either way. Its timer then runs only
 * once it is switched on again, and opens the chest a single time.
 */
#include "match/NewWeaponBonusScroll.h"

#include <array>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "match/MainConfig.h"
#include "match/NewWeaponBonus.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"

namespace rb {

RB_REGISTER(NewWeaponBonusScroll) {
  t.field("ChestOpen", &NewWeaponBonusScroll::ChestOpen)
      .field("endLevelPref", &NewWeaponBonusScroll::endLevelPref)
      .field("timer", &NewWeaponBonusScroll::timer)
      .field("ActiveOnStart", &NewWeaponBonusScroll::ActiveOnStart);
}

bool NewWeaponBonusScroll::isBonusLevel(const std::string& storyLevel) {
  static constexpr std::array<const char*, 7> kLevels = {"20", "28", "40", "55", "70", "85", "100"};
  // Whole texts are compared, so "20" matches while "020" does not.
  for (const char* l : kLevels)
    if (storyLevel == l) return true;
  return false;
}

// Reads the level being played: the victory has not advanced it yet.
void NewWeaponBonusScroll::start() {
  // Without the flag the object is neither registered nor hidden, and its timer counts from the
  // first update.
  if (!ActiveOnStart) return;
  if (isBonusLevel(profile::getText(profile::key::StoryLevel)))
    if (MainConfig* mc = MainConfig::inScene("NewWeaponBonusScroll")) mc->victoryMainPrefab = gameObject();
  gameObject()->setActive(false);
}

void NewWeaponBonusScroll::update() {
  timer += engine().time().deltaTime();
  if (timer <= NewWeaponBonus::kChestAfter) return;
  timer = -99999;  // once
  openChestInFront(ChestOpen.get(), "NewWeaponBonusScroll");
}

}  // namespace rb
