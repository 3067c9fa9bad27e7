#pragma once
// The player's weapon spawn point: creates the equipped weapon item from the profile here,
// with its upgrades, then removes itself. A missing or broken record leaves the player unarmed.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class weaponRespawn : public Component {
  RB_COMPONENT(weaponRespawn)
private:
  Handle<GameObject> weaponCollector;
  std::string weapon;  // the equipped item's weapon item record

public:
  void start() override;
  void SetWeapon();
};

}  // namespace rb
