#pragma once
// Pendulum-like rocking about the view axis: the turning rate ramps with a timer that runs
// up to maxTime and back down to 0.
#include "engine/core/Component.h"

namespace rb {

class rotatePingPongZ : public Component {
  RB_COMPONENT(rotatePingPongZ)
public:
  float maxTime = 1;
  float speed = 90;

  void update() override;

  int currentSide() const { return side; }
  float rampTimer() const { return timer; }

private:
  float timer = 0;
  float timer2 = 0;
  int side = 0;
};

}  // namespace rb
