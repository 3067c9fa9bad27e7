/*
 * Feeds the points through splitPolygon and adds each convex piece, shifted by the offset, as one
 * shape.
 */
#include "engine/physics/PolygonCollider2D.h"

#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/physics/PolygonSplit.h"

namespace rb {

using namespace physics_limits;

RB_REGISTER(PolygonCollider2D) { t.field("points", &PolygonCollider2D::points, &PolygonCollider2D::applyFields, kPlace); }

void PolygonCollider2D::buildShapes(std::vector<LocalShape>& out, std::string* problem) const {
  std::vector<std::vector<Vec2>> pieces;
  // On failure out is left untouched and problem, if given, holds the reason.
  if (!splitPolygon(points, pieces, problem)) return;
  for (std::vector<Vec2>& piece : pieces) {
    for (Vec2& p : piece) p += offset;
    out.push_back(LocalShape::polygon(piece));
  }
}

}  // namespace rb
