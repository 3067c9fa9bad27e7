/*
 * Eases the camera toward the hero and clamps the result to the arena. start stores the camera's
 * offset from the hero, and lateUpdate adds it to the hero's current position to get the goal.
 */
#include "fight/CameraMovement.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(CameraMovement) {
  t.field("speed", &CameraMovement::speed)
      .field("hero", &CameraMovement::hero)
      .field("minY", &CameraMovement::minY)
      .field("maxY", &CameraMovement::maxY)
      .field("minX", &CameraMovement::minX)
      .field("maxX", &CameraMovement::maxX)
      .state("posCorrection", &CameraMovement::posCorrection)
      .state("view", &CameraMovement::view)
      .op("FieldView", &CameraMovement::FieldView);
}

void CameraMovement::start() {
  view = 45;
  minY = -6;
  if (!hero) {
    logLine("CameraMovement: no hero to follow on \"" + gameObject()->name + "\"");
    return;
  }
  posCorrection = gameObject()->position() - hero->position();
}

void CameraMovement::lateUpdate() {
  if (!hero) return;
  const Vec3 goal = hero->position() + posCorrection;
  const Vec3 here = gameObject()->position();
  // A gap of 3 gives speed 2; with a 0.02 s frame the factor is 0.04, a move of 0.12. The cap at 1
  // stops a long frame from overshooting the goal.
  speed = distance(goal, here) / 1.5f;
  const float factor = std::min(engine().time().deltaTime() * speed, 1.0f);
  // Only the result is clamped; the goal may lie outside the bounds.
  gameObject()->setPosition(clamped(lerp(here, goal, factor)));
}

void CameraMovement::FieldView(float) { view = 45; }

Vec3 CameraMovement::clamped(Vec3 p) const {
  auto bound = [](float v, float lo, float hi) { return v > hi ? hi : (v < lo ? lo : v); };
  return {bound(p.x, minX, maxX), bound(p.y, minY, maxY), p.z};
}

}  // namespace rb
