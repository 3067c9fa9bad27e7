/*
 * Shifts an object away at start and, after a real-time countdown, shifts it back.
 */
#include "services/device/ExitButtonShow.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(ExitButtonShow) { t.field("timer", &ExitButtonShow::timer); }

void ExitButtonShow::start() { gameObject()->setLocalPosition(gameObject()->localPosition() + Vec3{kOffset, 0, 0}); }

void ExitButtonShow::update() {
  timer -= engine().time().unscaledDeltaTime();
  if (timer >= 0) return;
  // Subtracting the offset, instead of restoring a saved position, keeps any move made meanwhile.
  gameObject()->setLocalPosition(gameObject()->localPosition() - Vec3{kOffset, 0, 0});
  engine().destroy(this);
}

}  // namespace rb
