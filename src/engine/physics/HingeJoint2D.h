#pragma once
// A pin between two bodies: they keep the anchor point in common and turn freely about it,
// or within limits. Angles in degrees: how far this body has turned relative to the connected
// one since the joint was made, counter-clockwise positive.
#include "engine/physics/Joint2D.h"

namespace rb {

class HingeJoint2D final : public Joint2D {
  RB_COMPONENT_DERIVED(HingeJoint2D, Joint2D)
public:
  bool useLimits = false;
  float lowerAngle = -45;
  float upperAngle = 45;

  float jointAngle() const;

protected:
  b2Joint* createJoint(b2World& world, const Ends& ends) override;
  bool updateJoint(b2Joint& joint) override;

private:
  bool appliedLimits_ = false;
  float appliedLower_ = 0, appliedUpper_ = 0;
};

}  // namespace rb
