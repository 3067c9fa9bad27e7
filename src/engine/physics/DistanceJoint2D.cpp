/*
 * Builds a Box2D distance joint from the fields and later adjusts it in place. createJoint()
 * settles the length and records the fields it used; updateJoint() compares against that record
 * and always returns true, so a change of distance or maxDistanceOnly never forces the joint to be
 * remade.
 */
#include "engine/physics/DistanceJoint2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/physics/RigidBody2D.h"

namespace rb {

using namespace physics_limits;

RB_REGISTER(DistanceJoint2D) {
  t.field("distance", &DistanceJoint2D::distance, &DistanceJoint2D::applyFields, kLength)
      .field("autoDistance", &DistanceJoint2D::autoDistance, &DistanceJoint2D::applyFields)
      .field("maxDistanceOnly", &DistanceJoint2D::maxDistanceOnly, &DistanceJoint2D::applyFields)
      .op("currentDistance", &DistanceJoint2D::currentDistance);
}

namespace {
// Box2D keeps lengths at or above its slop.
float usableLength(float d) { return std::isfinite(d) ? std::max(d, b2_linearSlop) : b2_linearSlop; }
}  // namespace

float DistanceJoint2D::currentDistance() const {
  if (const b2Joint* j = box2dJoint()) return (j->GetAnchorA() - j->GetAnchorB()).Length();
  return 0;
}

b2Joint* DistanceJoint2D::createJoint(b2World& world, const Ends& e) {
  // Measured once only: anchors at (0, 0) and (3, 4) set distance to 5, and a joint made again
  // later keeps that 5 wherever the bodies are by then.
  if (autoDistance && !measured_) {
    distance = (e.ownAnchor - e.otherAnchor).Length();
    measured_ = true;
  }
  // A bad distance is logged but the joint is still made, with usableLength() raising it to
  // Box2D's slop.
  if (!(std::isfinite(distance) && distance >= 0))
    logLine("DistanceJoint2D on \"" + gameObject()->path() + "\": distance must be a length, got " +
            std::to_string(distance));
  const float length = usableLength(distance);
  b2DistanceJointDef d;
  // The other body is A and this one is B; Joint2D::sync() relies on that order when it checks
  // whether the joint still fits.
  d.bodyA = e.other;
  d.bodyB = e.own;
  d.localAnchorA = e.other->GetLocalPoint(e.otherAnchor);
  d.localAnchorB = e.own->GetLocalPoint(e.ownAnchor);
  d.length = length;
  // With distance 2, a rope may range from 0 to 2, while a rod has both limits at 2.
  d.minLength = maxDistanceOnly ? 0.0f : length;
  d.maxLength = length;
  d.collideConnected = enableCollision;
  appliedDistance_ = distance;
  appliedMaxOnly_ = maxDistanceOnly;
  return world.CreateJoint(&d);
}

bool DistanceJoint2D::updateJoint(b2Joint& joint) {
  if (distance == appliedDistance_ && maxDistanceOnly == appliedMaxOnly_) return true;
  auto& rope = static_cast<b2DistanceJoint&>(joint);
  const float length = usableLength(distance);
  // Each setter clamps against the other limit: open the range first.
  rope.SetMinLength(0);
  rope.SetMaxLength(length);
  rope.SetLength(length);
  rope.SetMinLength(maxDistanceOnly ? 0.0f : length);
  appliedDistance_ = distance;
  appliedMaxOnly_ = maxDistanceOnly;
  return true;
}

}  // namespace rb
