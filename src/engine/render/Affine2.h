#pragma once
// A 2D affine transform: p' = M * p + translation, M a 2x2 matrix.
// Built from position, rotation and scale; composes for parent/child transforms.
#include "engine/core/Math.h"

namespace rb {

struct Affine2 {
  // Where the x and y axes go (the columns of the 2x2 matrix).
  Vec2 xAxis{1.0f, 0.0f};
  Vec2 yAxis{0.0f, 1.0f};
  Vec2 translation{};

  // Scale first, then rotate (degrees, counter-clockwise), then move to position.
  static Affine2 fromTrs(Vec2 position, float rotationDegrees, Vec2 scale = {1.0f, 1.0f});

  Vec2 apply(Vec2 p) const { return xAxis * p.x + yAxis * p.y + translation; }
  Vec2 applyLinear(Vec2 v) const { return xAxis * v.x + yAxis * v.y; }
  float determinant() const { return xAxis.x * yAxis.y - xAxis.y * yAxis.x; }
  // Inverse transform; the identity for a degenerate (zero-area) one.
  Affine2 inverse() const;
  // How far one unit stretches at most, used to pick a raster resolution.
  float maxScale() const;
};

// (a * b).apply(p) == a.apply(b.apply(p)).
Affine2 operator*(const Affine2& a, const Affine2& b);

}  // namespace rb
