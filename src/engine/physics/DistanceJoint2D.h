#pragma once
// Keeps two anchor points at a distance: a rigid rod, or a rope when maxDistanceOnly (they may
// come closer but not further apart). A weapon hangs from its holder on one of these.
#include "engine/physics/Joint2D.h"

namespace rb {

class DistanceJoint2D final : public Joint2D {
  RB_COMPONENT_DERIVED(DistanceJoint2D, Joint2D)
public:
  float distance = 1;  // metres
  // Measure distance from the pose the first time the joint is made.
  bool autoDistance = false;
  bool maxDistanceOnly = false;

  // The anchors' distance now.
  float currentDistance() const;

protected:
  b2Joint* createJoint(b2World& world, const Ends& ends) override;
  bool updateJoint(b2Joint& joint) override;

private:
  bool measured_ = false;
  float appliedDistance_ = 0;
  bool appliedMaxOnly_ = false;
};

}  // namespace rb
