#pragma once
// One Box2D world per scene. It steps once per physics step, writes the bodies' poses back to
// their objects, delivers the contact begins collected in the step, and answers queries.
// Components register themselves when enabled; see docs/PHYSICS.md for the lifetime rules.
#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/Scene.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/ContinuousPhase.h"
#include "engine/physics/PhysicsSettings.h"

namespace rb {

class Collider2D;
class Joint2D;
class RigidBody2D;

struct RaycastHit2D {
  Collider2D* collider = nullptr;  // null: nothing was hit
  Vec2 point;
  Vec2 normal;
  float fraction = 0;  // along the ray's length
  float distance = 0;
  explicit operator bool() const { return collider != nullptr; }
};

class PhysicsWorld final : public SceneExtension {
public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  static PhysicsWorld& of(Scene& scene) { return scene.extension<PhysicsWorld>(); }

  // Copied by every world made afterwards (the app fills it from its settings at start-up).
  static void setDefaultSettings(const PhysicsSettings& settings);
  static const PhysicsSettings& defaultSettings();
  const PhysicsSettings& settings() const { return settings_; }
  // Takes effect for pairs already touching too.
  void setSettings(const PhysicsSettings& settings);

  Vec2 gravity() const;
  void setGravity(Vec2 g);
  int velocityIterations = 8;
  int positionIterations = 3;

  void fixedStep(float dt) override;
  void afterFixedStep() override;

  // Brings Box2D up to date with the objects: bodies made, moved objects teleported, fields
  // written through reflection applied, colliders placed, joints made. Steps and queries do
  // this first; call it yourself only to inspect Box2D directly.
  void prepare();

  // ---- Queries (triggers included; layerMask has bit n for layer n) ----
  // The collider containing the point; when several do, the one whose object is nearest the
  // camera (smallest world z), and among equals the one enabled last.
  Collider2D* overlapPoint(Vec2 point, uint32_t layerMask = PhysicsSettings::kAllLayers);
  // Every collider containing the point, nearest the camera first.
  std::vector<Collider2D*> overlapPointAll(Vec2 point, uint32_t layerMask = PhysicsSettings::kAllLayers);
  // The first collider along the ray within distance.
  RaycastHit2D raycast(Vec2 origin, Vec2 direction, float distance,
                       uint32_t layerMask = PhysicsSettings::kAllLayers);
  // Every collider overlapping the circle, nearest the camera first.
  std::vector<Collider2D*> overlapCircle(Vec2 centre, float radius,
                                         uint32_t layerMask = PhysicsSettings::kAllLayers);

  // Nearest the camera (smallest world z) first; among equals, the one enabled last first.
  static void sortNearestFirst(std::vector<Collider2D*>& list);

  Scene& scene() const { return scene_; }
  b2World& box2d() { return *world_; }
  size_t touchingPairs() const { return tracker_.touchingPairs(); }
  const ContinuousPhase& continuousPhase() const { return *continuous_; }

private:
  friend class RigidBody2D;
  friend class Collider2D;
  friend class Joint2D;
  class Goodbyes;

  void addBody(RigidBody2D* b);
  void removeBody(RigidBody2D* b);
  void addCollider(Collider2D* c);
  void removeCollider(Collider2D* c);
  void addJoint(Joint2D* j);
  void removeJoint(Joint2D* j);
  b2Body* groundBody();
  void compact();
  void sortBodies();
  void writeBack();
  void deliver(const ContactBegin& e);

  Scene& scene_;
  PhysicsSettings settings_;
  ContactTracker tracker_;
  std::unique_ptr<Goodbyes> goodbyes_;
  std::unique_ptr<b2World> world_;
  std::unique_ptr<ContinuousPhase> continuous_;
  b2Body* ground_ = nullptr;
  std::vector<RigidBody2D*> bodies_;  // parents before children (write-back order)
  std::vector<Collider2D*> colliders_;
  std::vector<Joint2D*> joints_;
  bool holes_ = false;        // removed entries are null until compacted
  bool sortNeeded_ = false;
  bool ownersDirty_ = false;  // a body came or went: colliders look for their owner again
  bool stepping_ = false;
};

}  // namespace rb
