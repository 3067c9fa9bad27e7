#pragma once
// Signed distance from a point to a shape's edge, the basis of the rasteriser's
// anti-aliasing and strokes.
#include "engine/render/SpriteDef.h"
#include "engine/core/Math.h"

namespace rb {

struct Bounds {
  Vec2 min{};
  Vec2 max{};
};

class ShapeField {
 public:
  // Keeps a reference: the shape must outlive the field.
  explicit ShapeField(const Shape& shape);

  // Sprite units; negative inside, zero on the edge. Ellipses use a close
  // approximation that is exact on the axes.
  float distance(Vec2 p) const;
  // Box around the filled area (not the outline), in sprite units.
  Bounds bounds() const;

 private:
  float localDistance(Vec2 p) const;
  Bounds localBounds() const;

  const Shape& shape_;
  Vec2 pivot_;
  float cos_ = 1.0f;
  float sin_ = 0.0f;
};

}  // namespace rb
