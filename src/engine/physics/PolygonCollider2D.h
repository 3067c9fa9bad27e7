#pragma once
// A simple polygon (convex or not, either winding) through points, shifted by the offset.
// Box2D holds convex pieces of up to 8 corners, so anything else is held as triangles.
#include "engine/physics/Collider2D.h"

namespace rb {

class PolygonCollider2D final : public Collider2D {
  RB_COMPONENT_DERIVED(PolygonCollider2D, Collider2D)
public:
  std::vector<Vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

protected:
  void buildShapes(std::vector<LocalShape>& out, std::string* problem) const override;
  bool shapeFieldsChanged() const override { return points != appliedPoints_; }
  void rememberShapeFields() override { appliedPoints_ = points; }

private:
  std::vector<Vec2> appliedPoints_;
};

}  // namespace rb
