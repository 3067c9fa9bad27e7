/*
 * Registers the size field and builds the collider's single box.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsLimits.h"

namespace rb {

using namespace physics_limits;

RB_REGISTER(BoxCollider2D) { t.field("size", &BoxCollider2D::size, &BoxCollider2D::applyFields, kSize); }

void BoxCollider2D::buildShapes(std::vector<LocalShape>& out, std::string* problem) const {
  // Written as a negation so that NaN is refused too; no shape is added then.
  if (!(size.x > 0 && size.y > 0)) {
    if (problem) *problem = "size must be positive";
    return;
  }
  out.push_back(LocalShape::box(offset, size));
}

}  // namespace rb
