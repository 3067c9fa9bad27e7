#pragma once
// The scroll chest dialog "Dialog": on the listed story levels it takes the place of the
// victory panel, and 1.5 s after the victory switches it on it opens the scroll chest.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class NewWeaponBonusScroll : public Component {
  RB_COMPONENT(NewWeaponBonusScroll)
public:
  Handle<GameObject> ChestOpen;     // the chest template "ChestOpenScrollInGame"
  Handle<GameObject> endLevelPref;  // the victory panel shown after the chest
  float timer = 0;
  bool ActiveOnStart = false;

  void start() override;
  void update() override;

  // The levels being played on which the victory shows the scroll chest first.
  static bool isBonusLevel(const std::string& storyLevel);
};

}  // namespace rb
