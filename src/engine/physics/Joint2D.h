#pragma once
// Base of the 2D joints. A joint ties the RigidBody2D on its own object to connectedBody (or,
// when connectedBody was never set, to a fixed point of the world). It holds while enabled and
// both bodies exist; it is made again whenever that becomes true, with the connectedBody of
// that moment (at once when enabled again, else before the next step or query), and removed
// in onDisable.
#include <string>

#include <box2d/box2d.h>

#include "engine/core/Component.h"

namespace rb {

class PhysicsWorld;
class RigidBody2D;

class Joint2D : public Component {
  RB_COMPONENT(Joint2D)
public:
  Handle<RigidBody2D> connectedBody;
  Vec2 anchor;           // in the object's own plane
  Vec2 connectedAnchor;  // in the connected object's plane (world, with no connected body)
  // Place connectedAnchor on the anchor's current world point each time the joint is made.
  bool autoConnectedAnchor = true;
  bool enableCollision = false;  // the two bodies may still touch each other

  ~Joint2D() override;
  void onEnable() override;
  void onDisable() override;

  // The joint exists in Box2D now.
  bool isHolding() const { return joint_ != nullptr; }
  b2Joint* box2dJoint() const { return joint_; }
  RigidBody2D* attachedBody() const;
  // Makes or updates the joint from fields written directly (the driver's set calls it);
  // otherwise that happens before the next step or query.
  void applyFields();

protected:
  struct Ends {
    b2Body* own;
    b2Body* other;       // the connected body or the world's ground
    b2Vec2 ownAnchor;    // world points
    b2Vec2 otherAnchor;
  };
  virtual b2Joint* createJoint(b2World& world, const Ends& ends) = 0;
  // Applies fields that can change without making the joint again; false to have it remade.
  virtual bool updateJoint(b2Joint& joint) = 0;

private:
  friend class PhysicsWorld;

  void sync();
  void destroyJoint();
  void jointLost();
  void worldGone();

  PhysicsWorld* world_ = nullptr;
  b2Joint* joint_ = nullptr;
  Handle<RigidBody2D> own_;
  Vec2 appliedAnchor_, appliedConnectedAnchor_;
  bool appliedCollision_ = false;
  std::string complaint_;  // last reason logged for not holding
};

}  // namespace rb
