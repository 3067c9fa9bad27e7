#pragma once
// The set-up of an opponent in the late story levels, on its "_BodyMain": on creation the story
// level above 16 is its tier, and the fighter gets a high difficulty, a strong weapon, a skin,
// and weapon and health boosts that grow with the level. It acts from the fight's start.
#include "engine/core/Component.h"
#include "match/BotLineup.h"

namespace rb {

class SetBotStoryMode : public Component {
  RB_COMPONENT(SetBotStoryMode)
public:
  int winCoef = 0;        // the tier in use: story level minus 16
  bool noweapon = false;  // the fighter gets no weapon

  void awake() override;

  static void boostWeapon(WeaponMain& w, int tier);
  static void boostStats(Stats& s, int tier);
};

}  // namespace rb
