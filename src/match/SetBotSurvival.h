#pragma once
// The set-up of a survival opponent, on its "_BodyMain": on creation the kill count so far
// (MainConfig.deathNum) is its tier. Early opponents are weakened by a health cut; from 10
// kills their weapons and from 11 their health grow with the count, without a cap. The
// opponent acts at once, since it joins a fight under way.
#include "engine/core/Component.h"
#include "match/BotLineup.h"

namespace rb {

class SetBotSurvival : public Component {
  RB_COMPONENT(SetBotSurvival)
public:
  int winCoef = 0;        // the tier in use: the kill count at creation
  bool noweapon = false;  // the fighter gets no weapon

  void awake() override;

  static lineup::Row rowFor(int kills);
  static void boostWeapon(WeaponMain& w, int kills);
  static void boostStats(Stats& s, int kills);
};

}  // namespace rb
