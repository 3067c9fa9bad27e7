/*
 * Exposes the axis and speed by name and turns the object each update by speed times scaled frame
 * time.
 */
#include "engine/components/Rotator.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(Rotator) {
  t.field("axis", &Rotator::axis).field("degreesPerSecond", &Rotator::degreesPerSecond).op("SetSpeed", &Rotator::SetSpeed);
}

void Rotator::update() { gameObject()->rotate(axis, degreesPerSecond * engine().time().deltaTime()); }

}  // namespace rb
