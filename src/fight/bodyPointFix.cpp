/*
 * Copies only the position from the pivot, not the rotation; an empty pivot leaves the object
 * where it is.
 */
#include "fight/bodyPointFix.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(bodyPointFix) { t.field("pivot", &bodyPointFix::pivot); }

void bodyPointFix::update() {
  if (pivot) gameObject()->setPosition(pivot->position());
}

}  // namespace rb
