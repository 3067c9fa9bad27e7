#pragma once
// The bonus chest dialog "Dialog" that some story victories show before the victory panel:
// 1.5 s after it is switched on it opens a weapon chest of its `chestType` in front of the
// camera and marks a new weapon for the menu.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class NewWeaponBonus : public Component {
  RB_COMPONENT(NewWeaponBonus)
public:
  static constexpr float kChestAfter = 1.5f;

  Handle<GameObject> ChestOpen;     // the chest template "ChestOpenInGame"
  Handle<GameObject> endLevelPref;  // the victory panel shown after the chest
  int chestType = 0;
  float timer = 0;

  void update() override;
};

// A copy of a chest template attached to the main camera, 3 units nearer than the panels;
// null with a log line when there is no template or camera.
GameObject* openChestInFront(GameObject* chestTemplate, const char* user);

}  // namespace rb
