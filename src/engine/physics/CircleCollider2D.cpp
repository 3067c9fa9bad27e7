#include "engine/physics/CircleCollider2D.h"

#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(CircleCollider2D) { t.field("radius", &CircleCollider2D::radius, &CircleCollider2D::applyFields); }

void CircleCollider2D::buildShapes(std::vector<LocalShape>& out, std::string* problem) const {
  if (!(radius > 0)) {
    if (problem) *problem = "radius must be positive";
    return;
  }
  out.push_back(LocalShape::circle(offset, radius));
}

}  // namespace rb
