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

BodyShape placedCircle(b2Vec2 centre, float radius) {
  BodyShape b;
  b.kind = LocalShape::Kind::Circle;
  b.centre = centre;
  b.radius = radius;
  return b;
}

BodyShape placedBox(b2Vec2 a, b2Vec2 b, b2Vec2 axis, float halfWidth) {
  const b2Vec2 n(-axis.y, axis.x);
  BodyShape p;
  p.kind = LocalShape::Kind::Polygon;
  p.count = 4;
  p.points[0] = a - halfWidth * n;
  p.points[1] = b - halfWidth * n;
  p.points[2] = b + halfWidth * n;
  p.points[3] = a + halfWidth * n;
  return p;
}

// Half the width of a placed capsule's core.
constexpr float kCoreHalfWidth = b2_linearSlop;

void placeCapsule(const LocalShape& s, const PlaneAffine& toWorld, const b2Transform& body, float scale,
                  std::vector<BodyShape>& out, std::string* problem) {
  const b2Vec2 a = b2MulT(body, toWorld.apply(s.points[0]));
  const b2Vec2 b = b2MulT(body, toWorld.apply(s.points[1]));
  const float r = s.radius * scale;
  if (!(r >= b2_linearSlop)) {
    if (problem) *problem = "a capsule radius below the solver's slop";
    return;
  }
  if (!nearEnough(a) || !nearEnough(b) || !(r <= kFarthest)) {
    if (problem) *problem = "a capsule beyond " + std::to_string(static_cast<int>(kFarthest)) + " m";
    return;
  }
  b2Vec2 axis = b - a;
  const float length = axis.Normalize();
  if (length < 2 * b2_linearSlop) {  // shorter than the solver can tell from its middle circle
    out.push_back(placedCircle(0.5f * (a + b), r));
    return;
  }
  const float h = std::min(kCoreHalfWidth, 0.5f * r);
  BodyShape core = placedBox(a - h * axis, b + h * axis, axis, h);
  core.radius = r - h;
  out.push_back(core);
}

// The rounding of a rounded polygon beyond Box2D's skin: the shape that weighs and is queried.
float roundingOf(const b2PolygonShape& p) { return p.m_radius - b2_polygonRadius; }

// A rounded polygon's outward edge normals, in its own frame.
b2Vec2 edgeNormal(const b2PolygonShape& p, int i) { return p.m_normals[i]; }

// The distance from the point to the polygon's edge i, as a segment.
float distanceToEdge(const b2PolygonShape& p, int i, b2Vec2 q) {
  const b2Vec2 a = p.m_vertices[i];
  const b2Vec2 b = p.m_vertices[(i + 1) % p.m_count];
  const b2Vec2 ab = b - a;
  const float t = std::clamp(b2Dot(q - a, ab) / b2Dot(ab, ab), 0.0f, 1.0f);
  return b2Distance(q, a + t * ab);
}

bool roundedContains(const b2PolygonShape& p, b2Vec2 q) {
  bool inCore = true;
  for (int i = 0; i < p.m_count; ++i) inCore = inCore && b2Dot(edgeNormal(p, i), q - p.m_vertices[i]) <= 0;
  if (inCore) return true;
  for (int i = 0; i < p.m_count; ++i)
    if (distanceToEdge(p, i, q) <= roundingOf(p)) return true;
  return false;
}

// Adds a piece's mass data (its centre and inertia about the shape's origin) to the sum.
void addPiece(b2MassData& sum, float mass, b2Vec2 centre, float inertiaAboutCentre) {
  sum.mass += mass;
  sum.center += mass * centre;
  sum.I += inertiaAboutCentre + mass * b2Dot(centre, centre);
}

// The core, a rectangle standing out from each edge, and a circular sector at each corner.
void roundedMass(const b2PolygonShape& p, float density, b2MassData* out) {
  const float r = roundingOf(p);
  b2MassData core;
  p.ComputeMass(&core, density);
  b2MassData sum{core.mass, core.mass * core.center, core.I};
  for (int i = 0; i < p.m_count; ++i) {
    const b2Vec2 a = p.m_vertices[i];
    const b2Vec2 b = p.m_vertices[(i + 1) % p.m_count];
    const b2Vec2 n = edgeNormal(p, i);
    const float length = b2Distance(a, b);
    const float side = density * length * r;
    addPiece(sum, side, 0.5f * (a + b) + 0.5f * r * n, side * (length * length + r * r) / 12);
    // The corner at b, between this edge's normal and the next's.
    const b2Vec2 m = edgeNormal(p, (i + 1) % p.m_count);
    const float turn = std::atan2(b2Cross(n, m), b2Dot(n, m));
    if (!(turn > 1e-6f)) continue;
    b2Vec2 mid = n + m;
    mid.Normalize();
    const float sector = density * 0.5f * turn * r * r;
    const float d = 4 * r * std::sin(0.5f * turn) / (3 * turn);  // its centroid from the corner
    const float aboutCorner = density * turn * r * r * r * r / 4;
    addPiece(sum, sector, b + d * mid, aboutCorner - sector * d * d);
  }
  out->mass = sum.mass;
  out->center = sum.mass > 0 ? (1.0f / sum.mass) * sum.center : b2Vec2(0, 0);
  out->I = sum.I;
}

// The earliest point where the ray enters the rounded polygon: on an edge pushed out by the
// radius, or on a corner's circle (a ray that met a circle inside the shape crossed its
// boundary earlier).
bool roundedRayCast(const b2PolygonShape& p, const b2RayCastInput& in, b2RayCastOutput* out) {
  const b2Vec2 d = in.p2 - in.p1;
  const float r = roundingOf(p);
  bool hit = false;
  float best = in.maxFraction;
  for (int i = 0; i < p.m_count; ++i) {
    const b2Vec2 n = edgeNormal(p, i);
    const float towards = b2Dot(n, d);
    const b2Vec2 a = p.m_vertices[i] + r * n;
    const b2Vec2 b = p.m_vertices[(i + 1) % p.m_count] + r * n;
    if (towards < 0) {
      const float t = b2Dot(n, a - in.p1) / towards;
      const b2Vec2 at = in.p1 + t * d;
      const b2Vec2 ab = b - a;
      const float along = b2Dot(at - a, ab);
      if (t >= 0 && t <= best && along >= 0 && along <= b2Dot(ab, ab)) {
        best = t;
        out->fraction = t;
        out->normal = n;
        hit = true;
      }
    }
    b2CircleShape corner;
    corner.m_p = p.m_vertices[i];
    corner.m_radius = r;
    b2RayCastInput clipped = in;
    clipped.maxFraction = best;
    b2RayCastOutput c;
    b2Transform identity;
    identity.SetIdentity();
    if (corner.RayCast(&c, clipped, identity, 0) && c.fraction <= best) {
      best = c.fraction;
      *out = c;
      hit = true;
    }
  }
  return hit;
}

}  // namespace

bool isRounded(const b2Shape& shape) {
  return shape.GetType() == b2Shape::e_polygon && shape.m_radius > b2_polygonRadius;
}

void massOf(const b2Shape& shape, float density, b2MassData* out) {
  if (isRounded(shape)) roundedMass(static_cast<const b2PolygonShape&>(shape), density, out);
  else shape.ComputeMass(out, density);
}

bool contains(const b2Fixture& fixture, b2Vec2 point) {
  const b2Shape& shape = *fixture.GetShape();
  if (!isRounded(shape)) return fixture.TestPoint(point);
  return roundedContains(static_cast<const b2PolygonShape&>(shape), b2MulT(fixture.GetBody()->GetTransform(), point));
}

bool rayCast(const b2Fixture& fixture, const b2RayCastInput& input, int32 child, b2RayCastOutput* out) {
  const b2Shape& shape = *fixture.GetShape();
  if (!isRounded(shape)) return fixture.RayCast(out, input, child);
  const auto& p = static_cast<const b2PolygonShape&>(shape);
  const b2Transform& xf = fixture.GetBody()->GetTransform();
  b2RayCastInput local = input;
  local.p1 = b2MulT(xf, input.p1);
  local.p2 = b2MulT(xf, input.p2);
  if (roundedContains(p, local.p1)) return false;  // as Box2D's own shapes: no hit from inside
  if (!roundedRayCast(p, local, out)) return false;
  out->normal = b2Mul(xf.q, out->normal);
  return true;
}

LocalShape LocalShape::circle(Vec2 centre, float radius) {
  LocalShape s;
  s.kind = Kind::Circle;
  s.centre = centre;
  s.radius = radius;
  return s;
}

LocalShape LocalShape::capsule(Vec2 a, Vec2 b, float radius) {
  LocalShape s;
  s.kind = Kind::Capsule;
  s.points[0] = a;
  s.points[1] = b;
  s.count = 2;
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
  const float scale = std::max(toWorld.ex.Length(), toWorld.ey.Length());
  for (const LocalShape& s : local) {
    if (s.kind == LocalShape::Kind::Capsule) {
      placeCapsule(s, toWorld, body, scale, out, problem);
      continue;
    }
    BodyShape b;
    b.kind = s.kind;
    if (s.kind == LocalShape::Kind::Circle) {
      b.centre = b2MulT(body, toWorld.apply(s.centre));
      b.radius = s.radius * scale;
      if (!(b.radius >= b2_linearSlop)) {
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
      if (std::fabs(x.radius - y.radius) > tolerance) return false;
      for (int k = 0; k < x.count; ++k)
        if (!near(x.points[k], y.points[k])) return false;
    }
  }
  return true;
}

}  // namespace rb
