#pragma once
// The player's weapon upgrades from the profile: the character's critical and life-steal
// skills, the item's fire level and the record's bonuses. Applied on the first frame with
// time passing, then removed.
#include <string>

#include "engine/core/Component.h"

namespace rb {

class AdditionalStats : public Component {
  RB_COMPONENT(AdditionalStats)
private:
  std::string weapon;  // the item number, then its weapon item record
  float timer = 0;

public:
  void update() override;

private:
  void applyUpgrades();
};

}  // namespace rb
