#pragma once
// Base of the 2D colliders. A collider belongs to the RigidBody2D on its object or on the
// nearest ancestor that has one, placed by the relative transform; with none, it is held by a
// static body of its own that follows its object. Scaled by the object's lossy scale.
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/Component.h"
#include "engine/physics/ShapeGeometry.h"

namespace rb {

class PhysicsWorld;
class RigidBody2D;

class Collider2D : public Component {
  RB_COMPONENT(Collider2D)
public:
  Vec2 offset;  // in the object's own plane
  bool isTrigger = false;
  float friction = 0.4f;
  float bounciness = 0;  // restitution
  float density = 1;     // spreads a body's mass over its shapes

  ~Collider2D() override;
  void onEnable() override;
  void onDisable() override;

  // The body holding this collider; null while it has a static body of its own or none.
  RigidBody2D* attachedBody() const { return owner_; }
  // True when the point (world) is inside this collider.
  bool overlapPoint(Vec2 point) const;
  // Fixtures held now (a capsule has up to three); 0 while disabled or degenerate.
  int fixtureCount() const { return static_cast<int>(fixtures_.size()); }
  const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }
  // Rises with every collider enabled; ties of depth go to the higher.
  uint64_t enableOrder() const { return enableOrder_; }
  // Remakes the shapes from fields written directly (the driver's set calls it); otherwise that
  // happens before the next step or query.
  void applyFields();

protected:
  // The shapes in the object's own plane, offset included.
  virtual void buildShapes(std::vector<LocalShape>& out, std::string* problem) const = 0;
  // The shape fields (size, radius, points, ...) differ from those last built.
  virtual bool shapeFieldsChanged() const = 0;
  virtual void rememberShapeFields() = 0;

private:
  friend class PhysicsWorld;
  friend class RigidBody2D;
  friend class ContactTracker;

  void sync();
  RigidBody2D* findOwner() const;
  void rebuild(bool force);
  void createFixtures();
  void destroyFixtures();
  void destroyOwnBody();
  void applyMaterial();
  void updateFilter(bool force);
  void fixtureLost(b2Fixture* f);
  void worldGone();
  b2Body* holder() const;

  PhysicsWorld* world_ = nullptr;
  RigidBody2D* owner_ = nullptr;
  b2Body* ownBody_ = nullptr;
  std::vector<b2Fixture*> fixtures_;
  std::vector<BodyShape> shapes_;  // as placed on the holder
  uint64_t stamp_ = 0;
  uint64_t enableOrder_ = 0;
  bool dirty_ = true;
  std::string problem_;  // last shape problem logged, so it is logged once
  // What the fixtures were made with.
  Vec2 appliedOffset_;
  bool appliedTrigger_ = false;
  float appliedFriction_ = 0, appliedBounciness_ = 0, appliedDensity_ = 0;
  // Read by the contact filter.
  int layer_ = 0;
  uint64_t rootKey_ = 0;  // nonzero: the root whose flagged bodies it ignores
  uint32_t ownerFilterVersion_ = 0;
};

}  // namespace rb
