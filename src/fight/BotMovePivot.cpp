/*
 * Carries a steering point on a fighter's body and alternates between aiming at the target and
 * spinning, all driven by one timer. Above zero it aims; below zero it spins, until spin() sets it
 * back to 0.2. SetMove(kReAim) from BOT also flips the spin side and draws a new speed.
 */
#include "fight/BotMovePivot.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(BotMovePivot) {
  t.field("target", &BotMovePivot::target)
      .field("parents", &BotMovePivot::parents)
      .field("pivot", &BotMovePivot::pivot)
      .state("speedRot", &BotMovePivot::speedRot)
      .state("side", &BotMovePivot::side)
      .state("timer", &BotMovePivot::timer)
      .op("SetParent", &BotMovePivot::SetParent)
      .op("SetMove", &BotMovePivot::SetMove);
}

void BotMovePivot::start() {
  speedRot = 300;
  timer = 0.5f;
}

// BOT takes the point to steer toward through this message (its pivotMove).
void BotMovePivot::SetParent(GameObject* pr) {
  parents = pr;
  if (pr) pr->sendMessage("SetPivotMove", Value(pivot));
}

void BotMovePivot::SetMove(float t) { timer = t; }

void BotMovePivot::update() {
  const GameObject* body = parents.get();
  if (!body) {
    engine().destroy(gameObject());
    return;
  }
  gameObject()->setPosition(body->position());
  // The exact float test works because SetMove stores this same constant and dt is subtracted only
  // afterwards.
  if (timer == kReAim) {
    side = 1 - side;
    speedRot = static_cast<float>(engine().random().range(20, 470));
  }
  const float dt = engine().time().deltaTime();
  timer -= dt;
  const GameObject* enemy = target.get();
  if (!enemy) return;
  if (timer > 0) gameObject()->lookAt(enemy->position());
  if (timer < 0) spin(dt);
}

// About the own right axis: side 0 turns the pointing direction toward the ground first.
void BotMovePivot::spin(float dt) {
  const float step = speedRot * dt;
  gameObject()->rotate({1, 0, 0}, side == 0 ? step : -step, Space::Self);
  // Faster spins end sooner: 300 degrees per second lasts 3.1 - 1.5 = 1.6 s, 100 lasts 2.6 s.
  if (timer < -(3.1f - 0.005f * speedRot)) timer = 0.2f;
}

}  // namespace rb
