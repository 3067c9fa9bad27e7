#pragma once
// The shapes a collider is made of: first in its object's own plane (offset included), then
// placed in the frame of the body that holds them.
#include <span>
#include <string>
#include <vector>

#include "engine/physics/B2Math.h"

namespace rb {

struct LocalShape {
  enum class Kind { Circle, Polygon, Capsule };
  Kind kind = Kind::Circle;
  Vec2 centre;                            // circle
  float radius = 0;                       // circle, capsule
  Vec2 points[b2_maxPolygonVertices];     // polygon: convex, either winding; capsule: the two end centres
  int count = 0;

  static LocalShape circle(Vec2 centre, float radius);
  // Every point within radius of the segment from a to b.
  static LocalShape capsule(Vec2 a, Vec2 b, float radius);
  static LocalShape box(Vec2 centre, Vec2 size);
  // At most b2_maxPolygonVertices points of a convex polygon; extra points are dropped.
  static LocalShape polygon(std::span<const Vec2> points);
};

// Placed, a capsule is a polygon with a rounding radius: Box2D's collision, bounding boxes and
// time of impact treat a polygon as its corners swept by m_radius, so one fixture is the whole
// capsule. As on every polygon, Box2D's skin (b2_polygonRadius) is collision margin on top; the
// rounding within it is the shape, which massOf, contains and rayCast below weigh and test
// (Box2D's own ComputeMass, TestPoint and RayCast see the bare corners).
struct BodyShape {
  LocalShape::Kind kind = LocalShape::Kind::Circle;  // never Capsule
  b2Vec2 centre{0, 0};
  float radius = 0;  // circle; polygon: its rounding, Box2D's skin not included (0: a plain polygon)
  b2Vec2 points[b2_maxPolygonVertices];
  int count = 0;
};

// Maps each local shape through the object's plane affine into the body's frame. A shape too
// small or too flat for the solver is left out and named in problem. A capsule's core is a
// sliver two slops wide around its segment, rounded by the rest of its radius: nowhere more than
// half a slop off the true capsule.
void placeShapes(std::span<const LocalShape> local, const PlaneAffine& toWorld, const b2Transform& body,
                 std::vector<BodyShape>& out, std::string* problem);

// Same kinds, same corners within tolerance (metres).
bool sameShapes(std::span<const BodyShape> a, std::span<const BodyShape> b, float tolerance);

// A rounded polygon (a placed capsule): a polygon whose m_radius is beyond Box2D's skin.
bool isRounded(const b2Shape& shape);
// Mass data of the shape as it collides, rounding included (Box2D's ComputeMass leaves it out).
void massOf(const b2Shape& shape, float density, b2MassData* out);
// Whether the fixture's shape, rounding included, contains the world point.
bool contains(const b2Fixture& fixture, b2Vec2 point);
// The fixture's shape, rounding included, against a ray that starts outside it.
bool rayCast(const b2Fixture& fixture, const b2RayCastInput& input, int32 child, b2RayCastOutput* out);

}  // namespace rb
