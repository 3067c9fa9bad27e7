/*
 * Makes, checks and removes the Box2D joint behind a joint component. sync() resolves both bodies,
 * keeps the present joint if it still fits and the derived class can update it, and otherwise
 * destroys it and has createJoint() build another from anchors measured in world space. The
 * applied values record what the present joint was made with. Joints are destroyed through world_,
 * so onDisable() does that before it clears the pointer.
 */
#include "engine/physics/Joint2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/physics/B2Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody2D.h"

namespace rb {

using namespace physics_limits;

RB_REGISTER(Joint2D) {
  t.field("connectedBody", &Joint2D::connectedBody, &Joint2D::applyFields)
      .field("anchor", &Joint2D::anchor, &Joint2D::applyFields, kPlace)
      .field("connectedAnchor", &Joint2D::connectedAnchor, &Joint2D::applyFields, kPlace)
      .field("autoConnectedAnchor", &Joint2D::autoConnectedAnchor, &Joint2D::applyFields)
      .field("enableCollision", &Joint2D::enableCollision, &Joint2D::applyFields)
      .op("isHolding", &Joint2D::isHolding);
}

Joint2D::~Joint2D() { destroyJoint(); }

void Joint2D::onEnable() {
  world_ = &PhysicsWorld::of(*gameObject()->scene());
  world_->addJoint(this);
  // Enabled again (a weapon picked up): hold at once. The first enabling comes while the
  // component is being built, before its fields are set: that joint waits for the next step.
  if (started()) sync();
}

void Joint2D::applyFields() {
  if (world_ && !world_->box2d().IsLocked()) sync();
}

void Joint2D::onDisable() {
  if (!world_) return;
  destroyJoint();
  world_->removeJoint(this);
  world_ = nullptr;
}

// Drops the pointers without calling into Box2D; a later onDisable() or destructor then finds
// nothing to destroy.
void Joint2D::worldGone() {
  joint_ = nullptr;
  world_ = nullptr;
}

// Only the pointer is cleared, as the joint must not be destroyed a second time. The next sync()
// makes a new one if both bodies are there.
void Joint2D::jointLost() { joint_ = nullptr; }

void Joint2D::destroyJoint() {
  if (joint_ && world_) world_->box2d().DestroyJoint(joint_);
  joint_ = nullptr;
}

RigidBody2D* Joint2D::attachedBody() const { return own_.get(); }

void Joint2D::sync() {
  if (!world_) return;
  RigidBody2D* own = own_.get();
  if (!own) {
    own = gameObject()->getComponent<RigidBody2D>();
    own_ = own;
  }
  RigidBody2D* other = connectedBody.get();
  // Never set: held to the world. Set once but gone now: holds nothing.
  const bool toWorld = !connectedBody.wasSet();
  // Either end is null when its body is absent or in another world, and then no joint is held.
  b2Body* a = own && own->world_ == world_ ? own->body_ : nullptr;
  b2Body* b = other ? (other->world_ == world_ ? other->body_ : nullptr) : (toWorld ? world_->groundBody() : nullptr);

  if (joint_) {
    // Body B is this object's and body A the other, as the derived classes set them. With
    // autoConnectedAnchor on, connectedAnchor is written by sync() itself, so a difference there
    // is no reason to remake the joint.
    const bool same = joint_->GetBodyB() == a && joint_->GetBodyA() == b && anchor == appliedAnchor_ &&
                      enableCollision == appliedCollision_ &&
                      (autoConnectedAnchor || connectedAnchor == appliedConnectedAnchor_);
    if (same && updateJoint(*joint_)) return;
    destroyJoint();
  }

  std::string complaint;
  if (!own) complaint = "needs a RigidBody2D on its own object";
  else if (own->body_ && own->world_ != world_) complaint = "its body lives in another scene's world";
  else if (other && other->body_ && other->world_ != world_) complaint = "the connected body lives in another scene's world";
  else if (a && a == b) complaint = "is connected to its own body";
  // Logs a reason only when it changes, since sync() may run many times in the same state. Once
  // the trouble clears, the stored text empties, and the same reason would be logged again.
  if (complaint != complaint_) {
    if (!complaint.empty()) logLine(typeInfo().name + " on \"" + gameObject()->path() + "\": " + complaint);
    complaint_ = complaint;
  }
  if (!a || !b || a == b) return;

  // Measured where the objects are now, not where the bodies were last step.
  own->sync();
  if (other) other->sync();
  Ends e{a, b, {}, {}};
  const Vec3 ownWorld = gameObject()->transformPoint(Vec3(anchor));
  e.ownAnchor = {ownWorld.x, ownWorld.y};
  if (other) {
    GameObject& o = *other->gameObject();
    // With the anchor at world (3, 2) and the other object at (1, 2), unturned and unscaled,
    // connectedAnchor becomes (2, 0). Passing the other object's own z keeps the point in its
    // plane.
    if (autoConnectedAnchor) connectedAnchor = o.inverseTransformPoint({ownWorld.x, ownWorld.y, o.position().z}).xy();
    const Vec3 w = o.transformPoint(Vec3(connectedAnchor));
    e.otherAnchor = {w.x, w.y};
  } else {
    if (autoConnectedAnchor) connectedAnchor = ownWorld.xy();
    e.otherAnchor = toB2(connectedAnchor);
  }
  joint_ = createJoint(world_->box2d(), e);
  if (!joint_) return;
  // Lets code that is given only the b2Joint find this component.
  joint_->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
  appliedAnchor_ = anchor;
  appliedConnectedAnchor_ = connectedAnchor;
  appliedCollision_ = enableCollision;
}

}  // namespace rb
