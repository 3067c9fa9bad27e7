/*
 * Turns size and direction into one local shape, a circle or a capsule about offset, which the
 * base class places on a body and makes into a fixture.
 */
#include "engine/physics/CapsuleCollider2D.h"

#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsLimits.h"

namespace rb {

using namespace physics_limits;

RB_REGISTER(CapsuleCollider2D) {
  t.field("size", &CapsuleCollider2D::size, &CapsuleCollider2D::applyFields, kSize)
      .field("direction", &CapsuleCollider2D::direction, &CapsuleCollider2D::applyFields);
}

void CapsuleCollider2D::buildShapes(std::vector<LocalShape>& out, std::string* problem) const {
  // Written as a negation so that NaN is refused too; out then stays empty.
  if (!(size.x > 0 && size.y > 0)) {
    if (problem) *problem = "size must be positive";
    return;
  }
  const bool vertical = direction == CapsuleDirection::Vertical;
  const float width = vertical ? size.x : size.y;
  const float length = vertical ? size.y : size.x;
  const float r = width * 0.5f;
  // Size (0.5, 1), vertical: r is 0.25 and half 0.25, so the end centres lie 0.25 above and below
  // offset.
  const float half = length * 0.5f - r;  // centre to each end circle's centre
  if (half <= 0) {
    out.push_back(LocalShape::circle(offset, r));
    return;
  }
  const Vec2 axis = vertical ? Vec2{0, 1} : Vec2{1, 0};
  out.push_back(LocalShape::capsule(offset - axis * half, offset + axis * half, r));
}

}  // namespace rb
