#pragma once
// Burning on a fighter root: every 2 seconds a burn of dmg (halved after each), no stun; gone
// 10 seconds after it was added.
#include "engine/core/Component.h"

namespace rb {

class fireDamage : public Component {
  RB_COMPONENT(fireDamage)
private:
  float timer = 0;

public:
  float dmg = 0;  // the next burn

  void start() override;
  void update() override;
};

}  // namespace rb
