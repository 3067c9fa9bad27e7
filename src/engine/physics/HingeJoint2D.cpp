/*
 * Pins two bodies together with a Box2D revolute joint, converting the degrees of the fields to
 * radians and back. createJoint() takes the bodies' present angles as zero, and updateJoint()
 * changes limits on the live joint, so that zero lasts until the joint is remade.
 */
#include "engine/physics/HingeJoint2D.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsLimits.h"

namespace rb {

using namespace physics_limits;

RB_REGISTER(HingeJoint2D) {
  t.field("useLimits", &HingeJoint2D::useLimits, &HingeJoint2D::applyFields)
      .field("lowerAngle", &HingeJoint2D::lowerAngle, &HingeJoint2D::applyFields, kAngle)
      .field("upperAngle", &HingeJoint2D::upperAngle, &HingeJoint2D::applyFields, kAngle)
      .op("jointAngle", &HingeJoint2D::jointAngle);
}

// Gives 0 while no joint exists, the same as for a joint that has not turned.
float HingeJoint2D::jointAngle() const {
  const b2Joint* j = box2dJoint();
  return j ? static_cast<const b2RevoluteJoint*>(j)->GetJointAngle() * kRadToDeg : 0.0f;
}

b2Joint* HingeJoint2D::createJoint(b2World& world, const Ends& e) {
  if (lowerAngle > upperAngle)
    logLine("HingeJoint2D on \"" + gameObject()->path() + "\": lowerAngle " + std::to_string(lowerAngle) +
            " is above upperAngle " + std::to_string(upperAngle) + "; using them swapped");
  b2RevoluteJointDef d;
  d.bodyA = e.other;
  d.bodyB = e.own;
  d.localAnchorA = e.other->GetLocalPoint(e.otherAnchor);
  d.localAnchorB = e.own->GetLocalPoint(e.ownAnchor);
  // Makes the joint angle start at 0: with this body at 30 degrees and the other at 10 the
  // reference is 20, and turning this one to 50 reads as 20.
  d.referenceAngle = e.own->GetAngle() - e.other->GetAngle();
  d.enableLimit = useLimits;
  // Box2D needs lower not above upper, so 45 and -45 are used as -45 to 45; the fields themselves
  // stay as written.
  d.lowerAngle = std::min(lowerAngle, upperAngle) * kDegToRad;
  d.upperAngle = std::max(lowerAngle, upperAngle) * kDegToRad;
  d.collideConnected = enableCollision;
  appliedLimits_ = useLimits;
  appliedLower_ = lowerAngle;
  appliedUpper_ = upperAngle;
  return world.CreateJoint(&d);
}

bool HingeJoint2D::updateJoint(b2Joint& joint) {
  if (useLimits == appliedLimits_ && lowerAngle == appliedLower_ && upperAngle == appliedUpper_) return true;
  auto& hinge = static_cast<b2RevoluteJoint&>(joint);
  hinge.EnableLimit(useLimits);
  hinge.SetLimits(std::min(lowerAngle, upperAngle) * kDegToRad, std::max(lowerAngle, upperAngle) * kDegToRad);
  appliedLimits_ = useLimits;
  appliedLower_ = lowerAngle;
  appliedUpper_ = upperAngle;
  return true;
}

}  // namespace rb
