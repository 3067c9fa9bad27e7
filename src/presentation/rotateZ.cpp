/*
 * Turns its object about the z axis by rate times frame time, so the speed does not depend on the
 * frame rate.
 */
#include "presentation/rotateZ.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(rotateZ) {}

void rotateZ::update() { gameObject()->rotate({0, 0, 1}, kDegreesPerSecond * engine().time().deltaTime()); }

}  // namespace rb
