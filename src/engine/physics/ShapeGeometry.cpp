/*
 * Turns shapes given in an object's plane into circles and polygons in a body's frame, leaving out
 * those the solver could not handle. The LocalShape factories build the input, placeShapes maps
 * each shape out to the world and back into the body's frame before checking it, and sameShapes
 * compares two such results pairwise. Nothing is kept between calls.
 */
#include "engine/physics/ShapeGeometry.h"

#include <algorithm>
#include <cmath>

namespace rb {
namespace {

float cross2(b2Vec2 a, b2Vec2 b) { return a.x * b.y - a.y * b.x; }

// A shape placed this far out (a huge scale, a far-flung object) would overflow Box2D's
// area and time-of-impact sums; it is left out like any unusable shape.
constexpr float kFarthest = 100000;  // metres
// A NaN coordinate fails its comparison, so it is refused as well.
bool nearEnough(b2Vec2 p) { return std::fabs(p.x) <= kFarthest && std::fabs(p.y) <= kFarthest; }

// Box2D welds corners closer than half a slop and replaces a polygon it cannot hull with a
// 2 x 2 box, so anything close to that is refused here instead.
bool polygonUsable(const b2Vec2* p, int n, std::string* problem) {
  if (n < 3) {
    if (problem) *problem = "a polygon needs at least 3 corners";
    return false;
  }
  float area2 = 0;
  for (int i = 0; i < n; ++i) {
    const b2Vec2 a = p[i];
    const b2Vec2 b = p[(i + 1) % n];
    // The sum ends up as twice the signed area: a 2 x 1 box gives 4 or -4 depending on winding,
    // hence the fabs below.
    area2 += cross2(a, b);
    if ((b - a).Length() < b2_linearSlop) {
      if (problem) *problem = "corners closer than the solver's slop (" + std::to_string(b2_linearSlop) + " m)";
      return false;
    }
  }
  if (std::fabs(area2) * 0.5f < b2_linearSlop * b2_linearSlop * 4) {
    if (problem) *problem = "a polygon with next to no area";
    return false;
  }
  return true;
}

}  // namespace

LocalShape LocalShape::circle(Vec2 centre, float radius) {
  LocalShape s;
  s.kind = Kind::Circle;
  s.centre = centre;
  s.radius = radius;
  return s;
}

LocalShape LocalShape::box(Vec2 centre, Vec2 size) {
  const Vec2 h = size * 0.5f;
  const Vec2 corners[4] = {centre + Vec2{-h.x, -h.y}, centre + Vec2{h.x, -h.y}, centre + Vec2{h.x, h.y},
                           centre + Vec2{-h.x, h.y}};
  return polygon(corners);
}

LocalShape LocalShape::polygon(std::span<const Vec2> points) {
  LocalShape s;
  s.kind = Kind::Polygon;
  s.count = static_cast<int>(std::min<size_t>(points.size(), b2_maxPolygonVertices));
  std::copy_n(points.begin(), s.count, s.points);
  return s;
}

void placeShapes(std::span<const LocalShape> local, const PlaneAffine& toWorld, const b2Transform& body,
                 std::vector<BodyShape>& out, std::string* problem) {
  out.clear();
  // A circle cannot become an ellipse, so the longer axis scales it: axes of length 2 and 1 turn
  // radius 0.5 into 1.
  const float scale = std::max(toWorld.ex.Length(), toWorld.ey.Length());
  for (const LocalShape& s : local) {
    BodyShape b;
    b.kind = s.kind;
    if (s.kind == LocalShape::Kind::Circle) {
      b.centre = b2MulT(body, toWorld.apply(s.centre));
      b.radius = s.radius * scale;
      // Written as a negation so that a NaN radius is refused too.
      if (!(b.radius >= b2_linearSlop)) {
        // Each refusal overwrites the text, so problem names the last one; it is not cleared when
        // all shapes pass.
        if (problem) *problem = "a circle radius below the solver's slop";
        continue;
      }
      if (!nearEnough(b.centre) || !(b.radius <= kFarthest)) {
        if (problem) *problem = "a circle beyond " + std::to_string(static_cast<int>(kFarthest)) + " m";
        continue;
      }
    } else {
      b.count = s.count;
      bool near = true;
      for (int i = 0; i < s.count; ++i) {
        b.points[i] = b2MulT(body, toWorld.apply(s.points[i]));
        near = near && nearEnough(b.points[i]);
      }
      // Distance is tested first, so the area sum in polygonUsable never meets huge or NaN
      // coordinates.
      if (!near) {
        if (problem) *problem = "a polygon beyond " + std::to_string(static_cast<int>(kFarthest)) + " m";
        continue;
      }
      if (!polygonUsable(b.points, b.count, problem)) continue;
    }
    out.push_back(b);
  }
}

bool sameShapes(std::span<const BodyShape> a, std::span<const BodyShape> b, float tolerance) {
  if (a.size() != b.size()) return false;
  auto near = [tolerance](b2Vec2 p, b2Vec2 q) { return std::fabs(p.x - q.x) <= tolerance && std::fabs(p.y - q.y) <= tolerance; };
  for (size_t i = 0; i < a.size(); ++i) {
    const BodyShape& x = a[i];
    const BodyShape& y = b[i];
    if (x.kind != y.kind || x.count != y.count) return false;
    if (x.kind == LocalShape::Kind::Circle) {
      if (!near(x.centre, y.centre) || std::fabs(x.radius - y.radius) > tolerance) return false;
    } else {
      // Corners are matched by index, so the same polygon listed from another starting corner
      // counts as different.
      for (int k = 0; k < x.count; ++k)
        if (!near(x.points[k], y.points[k])) return false;
    }
  }
  return true;
}

}  // namespace rb
