/*
 * Swings its object about z, with a timer that runs up and down between 0 and maxTime setting the
 * turning rate.
 */
#include "presentation/rotatePingPongZ.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(rotatePingPongZ) {
  t.field("maxTime", &rotatePingPongZ::maxTime).field("speed", &rotatePingPongZ::speed);
}

void rotatePingPongZ::update() {
  const float dt = engine().time().deltaTime();
  timer += side == 1 ? -dt : dt;
  if (timer > maxTime) {
    timer = maxTime;
    side = 1;
  }
  if (timer < 0) {
    timer = 0;
    side = 0;
  }
  // The rate is speed times timer, in degrees per second: speed 10 at timer 0.5 turns 5.
  const float degrees = speed * dt * timer;
  gameObject()->rotate({0, 0, 1}, side == 1 ? degrees : -degrees);
}

}  // namespace rb
