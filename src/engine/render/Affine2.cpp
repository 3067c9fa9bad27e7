/*
 * Builds, inverts and composes transforms held as two column vectors and a translation.
 * Composition sends b's columns through a's linear part, since they are directions, and b's
 * translation through all of a, since it is a point.
 */
#include "engine/render/Affine2.h"

#include <algorithm>
#include <cmath>

namespace rb {

Affine2 Affine2::fromTrs(Vec2 position, float rotationDegrees, Vec2 scale) {
  const float c = std::cos(rotationDegrees * kDegToRad);
  const float s = std::sin(rotationDegrees * kDegToRad);
  return {{c * scale.x, s * scale.x}, {-s * scale.y, c * scale.y}, position};
}

Affine2 Affine2::inverse() const {
  const float det = determinant();
  if (det == 0.0f || !std::isfinite(det)) return {};
  const float inv = 1.0f / det;
  const Vec2 ix{yAxis.y * inv, -xAxis.y * inv};
  const Vec2 iy{-yAxis.x * inv, xAxis.x * inv};
  // The point that the forward transform moves to the origin: a scale of 2 with translation (6, 0)
  // has ix.x = 0.5, so it.x = -3.
  const Vec2 it = -(ix * translation.x + iy * translation.y);
  return {ix, iy, it};
}

float Affine2::maxScale() const {
  // Largest singular value of the 2x2 matrix.
  const float a = xAxis.x, b = yAxis.x, c = xAxis.y, d = yAxis.y;
  const float s1 = a * a + b * b + c * c + d * d;
  const float s2 = std::sqrt(std::max(0.0f, s1 * s1 - 4.0f * (a * d - b * c) * (a * d - b * c)));
  return std::sqrt(std::max(0.0f, (s1 + s2) * 0.5f));
}

Affine2 operator*(const Affine2& a, const Affine2& b) {
  return {a.applyLinear(b.xAxis), a.applyLinear(b.yAxis), a.apply(b.translation)};
}

}  // namespace rb
