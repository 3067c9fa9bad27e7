/*
 * Shows one achievement in its stored state and pays its reward once. On start the entry reads its
 * state from the profile, moving from 0 to 1 if its condition now holds, and sets its lock, colour
 * and tag to match. GetAchiv later pays and moves 1 to 2. The stored state decides from then on:
 * once it is above 0, the condition is not tested again.
 */
#include "progression/buttonAchivements.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "progression/Links.h"

namespace rb {

RB_REGISTER(buttonAchivements) {
  t.field("pref", &buttonAchivements::pref)
      .field("locks", &buttonAchivements::locks)
      .field("buttn", &buttonAchivements::buttn)
      .field("img_reward", &buttonAchivements::img_reward)
      .op("GetAchiv", &buttonAchivements::GetAchiv);
}

const buttonAchivements::Achievement buttonAchivements::kAchievements[12] = {
    {"ach1", true, 21, 5000, 20},     {"ach2", true, 36, 10000, 30},   {"ach3", true, 51, 20000, 40},
    {"ach4", true, 66, 34000, 55},    {"ach5", true, 81, 50000, 75},   {"ach6", true, 101, 100000, 100},
    {"ach7", false, 5, 3000, 10},     {"ach8", false, 10, 6000, 15},   {"ach9", false, 15, 10000, 20},
    {"ach10", false, 20, 15000, 30},  {"ach11", false, 25, 30000, 50}, {"ach12", false, 35, 50000, 70},
};

namespace {

constexpr Color kClaimGreen{0, 0.7f, 0, 1};
// The y offset takes the reward picture out of view without destroying it.
constexpr Vec3 kRewardAway{1.3f, 9999.15f, 0};
constexpr Vec3 kBadgeShown{1.7f, -0.66f, 0};

}  // namespace

const buttonAchivements::Achievement* buttonAchivements::find(const std::string& key) {
  // The result points into the static table, so it stays valid and must not be freed.
  for (const Achievement& a : kAchievements)
    if (key == a.key) return &a;
  return nullptr;
}

bool buttonAchivements::reached(const Achievement& a) {
  // Story progress is stored as text; if it does not parse it counts as 0, which is below all
  // thresholds. "21" reaches ach1, "20" does not.
  const int value = a.story ? profile::parseInt(profile::getText(profile::key::StoryLevel)).value_or(0)
                            : profile::getInt(profile::key::SurvDeath);
  return value >= a.threshold;
}

void buttonAchivements::start() {
  // Set before the key is checked, so an entry with an unknown key carries the name too; GetAchiv
  // then returns without paying.
  gameObject()->name = "b_achi";
  const Achievement* a = find(pref);
  if (!a) {
    logLine("buttonAchivements: \"" + pref + "\" is not an achievement key; this entry stays locked");
    return;
  }
  const int state = profile::getInt(pref);
  if (state > 0) {
    if (GameObject* lock = locks.get()) engine().destroy(lock);
    if (state == 2) {
      progression::tint(buttn.get(), progression::kGrey);
      if (GameObject* picture = img_reward.get()) picture->setLocalPosition(kRewardAway);
    } else {
      progression::tint(buttn.get(), kClaimGreen);
      // The tag marks the entry as tappable; GetAchiv takes it away again after the claim.
      gameObject()->tag = "Button";
      if (GameObject* badge = engine().find("redMarkerAchi")) badge->setLocalPosition(kBadgeShown);
    }
    return;
  }
  if (!reached(*a)) return;
  // Saved at once, so the unlock holds on later starts whatever the counters say then.
  profile::setInt(pref, 1);
  if (GameObject* lock = locks.get()) engine().destroy(lock);
  progression::tint(buttn.get(), kClaimGreen);
  gameObject()->tag = "Button";
}

void buttonAchivements::GetAchiv() {
  const Achievement* a = find(pref);
  // Only an unlocked, unclaimed entry pays; a second claim pays nothing.
  if (!a || profile::getInt(pref) != 1) return;
  progression::setGoldGem("buttonAchivements", a->gold, a->gems);
  progression::playSound(gameObject());
  // State 2 is what makes a repeated call stop at the check above, even if the tag were still set.
  profile::setInt(pref, 2);
  gameObject()->tag = "Untagged";
  if (GameObject* picture = img_reward.get()) picture->setLocalPosition(kRewardAway);
  progression::tint(buttn.get(), progression::kGrey);
}

}  // namespace rb
