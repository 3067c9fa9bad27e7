/*
 * Puts the caption at its parent's origin, then, after kStay seconds, moves it down in world space
 * by kSinkSpeed times the frame time.
 */
#include "match/textOnlineUnlocked.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(textOnlineUnlocked) {}

void textOnlineUnlocked::start() { gameObject()->setLocalPosition({0, 0, 0}); }

void textOnlineUnlocked::update() {
  const float dt = engine().time().deltaTime();
  timer += dt;
  if (timer > kStay) gameObject()->translate({0, -kSinkSpeed * dt, 0}, Space::World);
}

}  // namespace rb
