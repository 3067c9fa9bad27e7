/*
 * Supplies the collider base with a single circle built from the radius; the base places it and
 * makes the fixture.
 */
#include "engine/physics/CircleCollider2D.h"

#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsLimits.h"

namespace rb {

using namespace physics_limits;

RB_REGISTER(CircleCollider2D) { t.field("radius", &CircleCollider2D::radius, &CircleCollider2D::applyFields, kSize); }

void CircleCollider2D::buildShapes(std::vector<LocalShape>& out, std::string* problem) const {
  // Negated so that NaN is refused along with zero and negatives.
  if (!(radius > 0)) {
    if (problem) *problem = "radius must be positive";
    return;
  }
  out.push_back(LocalShape::circle(offset, radius));
}

}  // namespace rb
