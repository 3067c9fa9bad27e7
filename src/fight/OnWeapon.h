#pragma once
// Makes a weapon free: tagged "WeaponFree" and picked up by the first fighter part tagged "Hero"
// that touches it while it belongs to nobody. Removes itself from a weapon that starts held.
#include "engine/core/Component.h"

namespace rb {

class OnWeapon : public Component {
  RB_COMPONENT(OnWeapon)
public:
  void start() override;
  void onContactBegin(const Contact2D& contact) override;

private:
  void pickUp(GameObject* body);
};

}  // namespace rb
