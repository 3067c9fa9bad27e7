/*
 * Moves its own scale a fraction of the way to the health bar's each frame.
 */
#include "presentation/lerpVector3.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(lerpVector3) { t.field("mainHpBar", &lerpVector3::mainHpBar); }

void lerpVector3::update() {
  if (!mainHpBar) return;
  // At 0.02 s a frame closes 6 % of the gap; the cap stops a long frame from overshooting.
  const float factor = std::min(3.0f * engine().time().deltaTime(), 1.0f);
  GameObject* self = gameObject();
  self->setLocalScale(lerp(self->localScale(), mainHpBar->localScale(), factor));
}

}  // namespace rb
