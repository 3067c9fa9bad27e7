/*
 * Shifts the camera along its own x axis in alternating jolts that shrink as the strength decays.
 * A full 0.55 lasts about 0.61 s.
 */
#include "fight/CameraShake.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(CameraShake) {
  t.field("shakeStrange", &CameraShake::shakeStrange)
      .state("side", &CameraShake::side)
      .state("timer", &CameraShake::timer)
      .op("ShakeCamera", &CameraShake::ShakeCamera);
}

void CameraShake::ShakeCamera(float strange) { shakeStrange = std::min(strange, kMaxStrength); }

void CameraShake::update() {
  const float dt = engine().time().deltaTime();
  // Keeps falling below zero between hits, which does no harm because ShakeCamera overwrites it.
  shakeStrange -= 0.9f * dt;
  if (shakeStrange <= 0) return;
  timer -= dt;
  if (timer >= 0) return;
  timer = 0.03f;
  side = 1 - side;
  const float step = side == 0 ? shakeStrange : -shakeStrange;
  gameObject()->translate({step, 0, 0}, Space::Self);
}

}  // namespace rb
