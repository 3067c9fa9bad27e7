#pragma once
// The set-up of an opponent in the multiplayer-style modes, on its "_BodyMain": on creation it
// takes the tier from the player's record ("winCoef") and gives the fighter its difficulty,
// weapon, skin and, from tier 10, boosts to that weapon and from tier 11 to its health.
#include "engine/core/Component.h"
#include "match/BotLineup.h"

namespace rb {

class SetBotParams : public Component {
  RB_COMPONENT(SetBotParams)
public:
  int winCoef = 0;        // the tier in use
  bool mode5 = false;     // the fighter belongs to a five-player scene
  bool noweapon = false;  // the fighter gets no weapon

  void awake() override;

  // The row of a tier from 0 up; tiers of 16 and more are lowered to 15 by the caller.
  static lineup::Row rowFor(int tier);
  static void boostWeapon(WeaponMain& w, int tier);
  static void boostStats(Stats& s, int tier);
};

}  // namespace rb
