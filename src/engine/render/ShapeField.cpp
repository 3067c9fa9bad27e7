/*
 * Answers distance and bounding-box queries for a shape by working in its unrotated frame, where a
 * formula is picked by kind. The constructor stores the pivot and the sine and cosine of the
 * rotation; distance() turns the query point back by that angle, while bounds() turns the finished
 * box forward. Because these values are stored, a shape whose rotation or pivot changes needs a
 * new ShapeField.
 */
#include "engine/render/ShapeField.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rb {
namespace {

Vec2 rotated(Vec2 a, float cosA, float sinA) { return {a.x * cosA - a.y * sinA, a.x * sinA + a.y * cosA}; }

// q is how far p lies past the sides on each axis. Outside, its positive parts give the straight
// distance to the nearest side or corner; inside, the larger of the two negatives is the nearest
// side. With half (2, 1), an offset of (5, 5) gives q (3, 4) and distance 5, and the centre gives
// -1.
float boxDistance(Vec2 p, Vec2 center, Vec2 half) {
  const Vec2 q{std::abs(p.x - center.x) - half.x, std::abs(p.y - center.y) - half.y};
  const Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return outside.length() + std::min(std::max(q.x, q.y), 0.0f);
}

float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float len2 = dot(ab, ab);
  // Clamping t keeps the nearest point on the segment. A zero-length segment takes t = 0, which
  // avoids dividing by zero and measures to a.
  const float t = len2 > 0.0f ? std::clamp(dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return (p - (a + ab * t)).length();
}

float ellipseDistance(Vec2 p, Vec2 center, Vec2 radii) {
  const Vec2 d = p - center;
  // k1 is 1 on the edge, and dividing by k2 turns the excess back into units. Radii (2, 1) and d
  // (4, 0) give k1 = 2, k2 = 1 and distance 2.
  const float k1 = Vec2{d.x / radii.x, d.y / radii.y}.length();
  const float k2 = Vec2{d.x / (radii.x * radii.x), d.y / (radii.y * radii.y)}.length();
  // At the centre k2 is zero, so the nearest edge is the smaller radius away.
  if (k2 < 1e-12f) return -std::min(radii.x, radii.y);
  return k1 * (k1 - 1.0f) / k2;
}

// Even-odd rule for the sign, so self-overlapping outlines still fill sensibly.
float polygonDistance(Vec2 p, const std::vector<Vec2>& pts) {
  float best = std::numeric_limits<float>::max();
  bool inside = false;
  // j starts at the last point, so the closing edge is included.
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    const Vec2 a = pts[j], b = pts[i];
    best = std::min(best, segmentDistance(p, a, b));
    // An edge counts only if its ends lie on different sides of p.y, so a horizontal one is
    // skipped before the division by a.y - b.y.
    if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) {
      inside = !inside;
    }
  }
  return inside ? -best : best;
}

float polylineDistance(Vec2 p, const std::vector<Vec2>& pts, float halfWidth) {
  float best = std::numeric_limits<float>::max();
  for (size_t i = 0; i + 1 < pts.size(); ++i) best = std::min(best, segmentDistance(p, pts[i], pts[i + 1]));
  if (pts.size() == 1) best = (p - pts[0]).length();
  return best - halfWidth;
}

Bounds pointBounds(const std::vector<Vec2>& pts, float pad) {
  if (pts.empty()) return {};
  Bounds b{pts.front(), pts.front()};
  for (const Vec2 q : pts) {
    b.min = {std::min(b.min.x, q.x), std::min(b.min.y, q.y)};
    b.max = {std::max(b.max.x, q.x), std::max(b.max.y, q.y)};
  }
  b.min = b.min - Vec2{pad, pad};
  b.max = b.max + Vec2{pad, pad};
  return b;
}

}  // namespace

ShapeField::ShapeField(const Shape& shape) : shape_(shape), pivot_(rotationCenter(shape)) {
  const float radians = shape.rotation * kDegToRad;
  cos_ = std::cos(radians);
  sin_ = std::sin(radians);
}

float ShapeField::distance(Vec2 p) const {
  if (shape_.rotation == 0.0f) return localDistance(p);
  // Undo the shape's rotation: turn p clockwise about the pivot.
  return localDistance(pivot_ + rotated(p - pivot_, cos_, -sin_));
}

float ShapeField::localDistance(Vec2 p) const {
  const Shape& s = shape_;
  switch (s.kind) {
    case ShapeKind::Rect:
      return boxDistance(p, s.center, s.size * 0.5f);
    case ShapeKind::RoundedRect: {
      const Vec2 half = s.size * 0.5f;
      // A radius beyond half the shorter side would turn the inner box inside out. Size (10, 4)
      // with radius 5 uses 2, leaving an inner half size of (3, 0).
      const float r = std::clamp(s.radius, 0.0f, std::min(half.x, half.y));
      return boxDistance(p, s.center, half - Vec2{r, r}) - r;
    }
    case ShapeKind::Circle:
      return (p - s.center).length() - s.radius;
    case ShapeKind::Ellipse:
      return ellipseDistance(p, s.center, s.radii);
    case ShapeKind::Capsule:
      return segmentDistance(p, s.from, s.to) - s.radius;
    case ShapeKind::Polygon:
      // Without an area the polygon is far outside everywhere.
      return s.points.size() < 3 ? std::numeric_limits<float>::max() : polygonDistance(p, s.points);
    case ShapeKind::Polyline:
      return s.points.empty() ? std::numeric_limits<float>::max()
                              : polylineDistance(p, s.points, s.width * 0.5f);
  }
  return std::numeric_limits<float>::max();
}

Bounds ShapeField::localBounds() const {
  const Shape& s = shape_;
  switch (s.kind) {
    case ShapeKind::Rect:
    case ShapeKind::RoundedRect:
      return {s.center - s.size * 0.5f, s.center + s.size * 0.5f};
    case ShapeKind::Circle:
      return {s.center - Vec2{s.radius, s.radius}, s.center + Vec2{s.radius, s.radius}};
    case ShapeKind::Ellipse:
      return {s.center - s.radii, s.center + s.radii};
    case ShapeKind::Capsule:
      return pointBounds({s.from, s.to}, s.radius);
    case ShapeKind::Polygon:
      return pointBounds(s.points, 0.0f);
    case ShapeKind::Polyline:
      return pointBounds(s.points, s.width * 0.5f);
  }
  return {};
}

Bounds ShapeField::bounds() const {
  const Bounds local = localBounds();
  if (shape_.rotation == 0.0f) return local;
  // Turning the corners of the local box encloses the shape but not always tightly: a circle of
  // radius 1 turned 45 degrees gets a box about 2.83 wide instead of 2.
  const Vec2 corners[4] = {local.min, {local.max.x, local.min.y}, local.max, {local.min.x, local.max.y}};
  std::vector<Vec2> turned;
  for (const Vec2 c : corners) turned.push_back(pivot_ + rotated(c - pivot_, cos_, sin_));
  return pointBounds(turned, 0.0f);
}

}  // namespace rb
