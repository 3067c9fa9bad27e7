#pragma once
// The tutorial's arrow over a weapon: follows it until the weapon is picked up, then goes.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class weaponArrow : public Component {
  RB_COMPONENT(weaponArrow)
public:
  Handle<GameObject> weapon;

  void update() override;
};

}  // namespace rb
