/*
 * Projects an object's 3D transform onto the x, y plane for Box2D.
 */
#include "engine/physics/B2Math.h"

#include "engine/core/GameObject.h"

namespace rb {

float planeAngle(const Quat& q) {
  // A pure z turn has z = sin(a/2), w = cos(a/2): for 90 degrees both are 0.707, and twice atan2
  // gives pi/2.
  if (q.x == 0 && q.y == 0) return 2.0f * std::atan2(q.z, q.w);
  const Vec3 x = q.rotate({1, 0, 0});
  return std::atan2(x.y, x.x);
}

b2Transform planePose(const GameObject& o) {
  const Vec3 p = o.position();
  return b2Transform({p.x, p.y}, b2Rot(planeAngle(o.rotation())));
}

PlaneAffine planeAffine(const GameObject& o) {
  const Vec3 origin = o.transformPoint({0, 0, 0});
  const Vec3 x = o.transformPoint({1, 0, 0});
  const Vec3 y = o.transformPoint({0, 1, 0});
  return {{origin.x, origin.y}, {x.x - origin.x, x.y - origin.y}, {y.x - origin.x, y.y - origin.y}};
}

}  // namespace rb
