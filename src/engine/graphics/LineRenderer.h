#pragma once
// A thick line through a list of points, in world space or in its object's own space.
#include <vector>

#include "engine/graphics/Drawable.h"

namespace rb {

class LineRenderer : public Drawable {
  RB_COMPONENT_DERIVED(LineRenderer, Drawable)
public:
  static constexpr int kMaxPositions = 100000;
  std::vector<Vec3> points;
  bool useWorldSpace = true;  // false: points are local to the object and follow it
  float width = 0.1f;         // world units
  Color color = Color::white();

  // An index outside the list is logged and ignored.
  void SetPosition(int index, Vec3 point);
  // New points start at the origin; a negative count is logged and taken as 0.
  void SetPositionCount(int count);
  int PositionCount() const { return static_cast<int>(points.size()); }

  void draw(Renderer2D& renderer) override;

private:
  std::vector<Vec2> scratch_;
};

}  // namespace rb
