/*
 * Hides the prize at start, then lets a timer decide when to show it and start moving the chest.
 */
#include "match/ChestAnimScrollInGame.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(ChestAnimScrollInGame) {
  t.field("ChestAnim", &ChestAnimScrollInGame::ChestAnim)
      .field("GetWeapon", &ChestAnimScrollInGame::GetWeapon)
      .field("timer", &ChestAnimScrollInGame::timer)
      .field("step", &ChestAnimScrollInGame::step);
}

void ChestAnimScrollInGame::start() {
  if (GameObject* prize = GetWeapon.get()) prize->setActive(false);
}

void ChestAnimScrollInGame::update() {
  const float dt = engine().time().deltaTime();
  timer += dt;
  if (timer <= kOpenAfter) return;
  // step lets the prize be switched on just once, so hiding it later is not undone.
  if (step == 0)
    if (GameObject* prize = GetWeapon.get()) prize->setActive(true);
  step = 1;
  // Scaled by the frame time: a frame of 0.02 seconds moves the chest 0.5 units down.
  if (GameObject* chest = ChestAnim.get()) chest->translate({0, -kSlideSpeed * dt, 0}, Space::World);
}

}  // namespace rb
