#include "engine/physics/BoxCollider2D.h"

#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(BoxCollider2D) { t.field("size", &BoxCollider2D::size, &BoxCollider2D::applyFields); }

void BoxCollider2D::buildShapes(std::vector<LocalShape>& out, std::string* problem) const {
  if (!(size.x > 0 && size.y > 0)) {
    if (problem) *problem = "size must be positive";
    return;
  }
  out.push_back(LocalShape::box(offset, size));
}

}  // namespace rb
