/*
 * Plays a short press animation in two steps, growing past the original size and then shrinking
 * back to it.
 */
#include "presentation/ButtonClickEffect.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(ButtonClickEffect) {}

void ButtonClickEffect::start() {
  GameObject* self = gameObject();
  // Must be read before the shrink below, as both limits in update derive from it.
  start_x = self->localScale().x;
  self->setLocalScale(self->localScale() * 0.8f);
  speed = 1.5f;
}

void ButtonClickEffect::update() {
  const float dt = engine().time().deltaTime();
  const float x = gameObject()->localScale().x;
  // The speed is in scale units per second: from size 1, growing 0.8 to 1.1 takes 0.2 s.
  const float d = dt * speed;
  timer += dt;
  if (step == 0) {
    setUniformScale(x + d);
    if (x + d <= 1.1f * start_x) return;
    setUniformScale(1.1f * start_x);
    step = 1;
    return;
  }
  setUniformScale(x - d);
  if (x - d >= start_x) return;
  setUniformScale(start_x);
  engine().destroy(this);
}

void ButtonClickEffect::setUniformScale(float s) { gameObject()->setLocalScale({s, s, s}); }

}  // namespace rb
