/*
 * Turns a polygon outline into convex pieces. Repeated corners are dropped and the outline is
 * turned counter-clockwise first, because the convexity test and the ear clipping read a positive
 * cross product as a left turn. A small convex outline is returned whole; others lose one triangle
 * at a time until three corners remain. The output is cleared at the start and is empty after a
 * failure.
 */
#include "engine/physics/PolygonSplit.h"

#include <algorithm>
#include <cmath>

namespace rb {
namespace {

constexpr int kMaxCorners = 8;  // b2_maxPolygonVertices

// Twice the signed area of the triangle, positive when c lies left of the line from a to b: (0,0),
// (1,0), (0,1) gives 1.
float cross(Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

float signedArea(const std::vector<Vec2>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vec2 u = p[i];
    const Vec2 v = p[(i + 1) % p.size()];
    a += u.x * v.y - u.y * v.x;
  }
  return a * 0.5f;
}

bool segmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  const float d1 = cross(c, d, a);
  const float d2 = cross(c, d, b);
  const float d3 = cross(a, b, c);
  const float d4 = cross(a, b, d);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool selfCrossing(const std::vector<Vec2>& p) {
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      // Edges that share a corner are not compared: j starts two past i, and this skips the first
      // and last edge.
      if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
      if (segmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return true;
    }
  return false;
}

// Counter-clockwise input.
bool convex(const std::vector<Vec2>& p) {
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i)
    if (cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) < 0) return false;
  return true;
}

bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

}  // namespace

bool splitPolygon(std::span<const Vec2> points, std::vector<std::vector<Vec2>>& pieces, std::string* problem) {
  pieces.clear();
  std::vector<Vec2> p;
  for (const Vec2 v : points)
    if (p.empty() || distance(p.back(), v) > 1e-6f) p.push_back(v);
  // An outline that repeats its first corner at the end is accepted.
  if (p.size() > 1 && distance(p.front(), p.back()) <= 1e-6f) p.pop_back();
  if (p.size() < 3) {
    if (problem) *problem = "a polygon needs at least 3 distinct corners";
    return false;
  }
  const float area = signedArea(p);
  if (std::fabs(area) < 1e-8f) {
    if (problem) *problem = "the polygon has no area";
    return false;
  }
  if (area < 0) std::reverse(p.begin(), p.end());
  // Must run before convex, which looks only at turns: a five-pointed star drawn in one stroke
  // turns the same way at each corner.
  if (selfCrossing(p)) {
    if (problem) *problem = "the polygon's edges cross";
    return false;
  }
  if (convex(p) && p.size() <= kMaxCorners) {
    pieces.push_back(p);
    return true;
  }
  // Ear clipping: cut off a convex corner whose triangle holds no other corner.
  std::vector<Vec2> left = p;
  // Each cut removes one corner, so 10 corners take 7 cuts and end as 8 triangles.
  while (left.size() > 3) {
    const size_t n = left.size();
    bool cut = false;
    for (size_t i = 0; i < n && !cut; ++i) {
      const Vec2 a = left[(i + n - 1) % n];
      const Vec2 b = left[i];
      const Vec2 c = left[(i + 1) % n];
      if (cross(a, b, c) <= 0) continue;
      bool empty = true;
      for (size_t k = 0; k < n && empty; ++k) {
        if (k == i || k == (i + n - 1) % n || k == (i + 1) % n) continue;
        if (insideTriangle(left[k], a, b, c)) empty = false;
      }
      if (!empty) continue;
      pieces.push_back({a, b, c});
      left.erase(left.begin() + static_cast<long>(i));
      cut = true;
    }
    if (!cut) {
      pieces.clear();
      if (problem) *problem = "the polygon cannot be cut into triangles";
      return false;
    }
  }
  // A flat remainder is dropped, since Box2D cannot hold a polygon without area.
  if (cross(left[0], left[1], left[2]) > 0) pieces.push_back(left);
  return true;
}

}  // namespace rb
