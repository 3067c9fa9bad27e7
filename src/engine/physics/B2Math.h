#pragma once
// Conversions between the engine's vectors and Box2D's, and an object's pose in the plane.
#include <box2d/box2d.h>

#include "engine/core/Math.h"

namespace rb {

class GameObject;

inline b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 fromB2(b2Vec2 v) { return {v.x, v.y}; }

// The turn about the world z axis of a rotation, in radians: the angle of its rotated x axis.
float planeAngle(const Quat& q);

// The object's world x, y and its turn about z.
b2Transform planePose(const GameObject& o);

// How an object maps its own x, y plane into the world plane (scale and tilt included).
struct PlaneAffine {
  b2Vec2 origin;
  b2Vec2 ex;  // image of the local unit x
  b2Vec2 ey;  // image of the local unit y
  b2Vec2 apply(Vec2 p) const { return origin + p.x * ex + p.y * ey; }
};
PlaneAffine planeAffine(const GameObject& o);

}  // namespace rb
