#pragma once
// The shapes a collider is made of: first in its object's own plane (offset included), then
// placed in the frame of the body that holds them.
#include <span>
#include <string>
#include <vector>

#include "engine/physics/B2Math.h"

namespace rb {

struct LocalShape {
  enum class Kind { Circle, Polygon };
  Kind kind = Kind::Circle;
  Vec2 centre;                            // circle
  float radius = 0;                       // circle
  Vec2 points[b2_maxPolygonVertices];     // polygon: convex, either winding
  int count = 0;

  static LocalShape circle(Vec2 centre, float radius);
  static LocalShape box(Vec2 centre, Vec2 size);
  // At most b2_maxPolygonVertices points of a convex polygon; extra points are dropped.
  static LocalShape polygon(std::span<const Vec2> points);
};

struct BodyShape {
  LocalShape::Kind kind = LocalShape::Kind::Circle;
  b2Vec2 centre{0, 0};
  float radius = 0;
  b2Vec2 points[b2_maxPolygonVertices];
  int count = 0;
};

// Maps each local shape through the object's plane affine into the body's frame. A shape too
// small or too flat for the solver is left out and named in problem.
void placeShapes(std::span<const LocalShape> local, const PlaneAffine& toWorld, const b2Transform& body,
                 std::vector<BodyShape>& out, std::string* problem);

// Same kinds, same corners within tolerance (metres).
bool sameShapes(std::span<const BodyShape> a, std::span<const BodyShape> b, float tolerance);

}  // namespace rb
