#pragma once
// A Box2D body for its object. The colliders on the object and on its descendants (down to
// any descendant with a body of its own) are its shapes. Fields mirror the body: they are read
// back after every step; a field written by the driver is applied at once, one written by code
// before the next step or query; the setters apply at once.
#include <box2d/box2d.h>

#include "engine/core/Component.h"

namespace rb {

struct FieldRange;

class PhysicsWorld;

enum class BodyType { Dynamic = 0, Kinematic = 1, Static = 2 };
constexpr int enumCount(BodyType) { return 3; }

class RigidBody2D final : public Component {
  RB_COMPONENT(RigidBody2D)
public:
  BodyType bodyType = BodyType::Dynamic;
  float mass = 1;  // kg; the shapes set only the centre and how inertia is spread
  float linearDrag = 0;
  float angularDrag = 0.05f;
  float gravityScale = 1;
  bool freezeRotation = false;
  Vec2 velocity;              // m/s
  float angularVelocity = 0;  // degrees/s, counter-clockwise
  bool allowSleep = true;
  bool bullet = false;        // continuous collision against other moving bodies (fast weapons)
  // Flagged bodies under the same root object never touch each other (a fighter's own parts).
  bool ignoreOwnRoot = false;

  ~RigidBody2D() override;
  void onEnable() override;
  void onDisable() override;

  Vec2 getVelocity() const;
  void setVelocity(Vec2 v);
  float getAngularVelocity() const;
  void setAngularVelocity(float degreesPerSecond);
  void setMass(float kg);
  void setBodyType(BodyType type);
  // At the centre of mass, in N s.
  void addImpulse(Vec2 impulse);
  void addForce(Vec2 force);
  // The body's world centre of mass and position (the object's, between steps).
  Vec2 worldCenterOfMass() const;
  Vec2 bodyPosition() const;
  bool isAwake() const;
  void wakeUp();
  // Applies fields written directly (the driver's set calls it): the next read, by the driver
  // or by game code, answers the written value. Otherwise they are applied before the next step.
  void applyFields();

  // Null while disabled or inactive.
  b2Body* box2dBody() const { return body_; }
  PhysicsWorld* world() const { return world_; }

private:
  bool accepts(const char* what, float v, const FieldRange& r) const;
  friend class PhysicsWorld;
  friend class Collider2D;
  friend class Joint2D;

  struct Applied {
    BodyType bodyType;
    float mass, linearDrag, angularDrag, gravityScale;
    bool freezeRotation, allowSleep, bullet, ignoreOwnRoot;
    Vec2 velocity;
    float angularVelocity;
  };

  void attach();
  void createBody();
  void destroyBody();
  void sync();         // before a step or query: teleport when moved, push changed fields
  void teleport();
  void pushFields();
  void readBack();     // after a step
  void applyMass();
  void worldGone();    // the world is being deleted under us
  int depth() const;

  PhysicsWorld* world_ = nullptr;
  b2Body* body_ = nullptr;
  Applied applied_{};
  uint64_t stamp_ = 0;
  int depth_ = 0;
  uint32_t filterVersion_ = 0;  // rises when ignoreOwnRoot changes
  // The pose last written to or read from the object; the object's rotation and angle when it
  // was last placed by code (write-back turns that rotation about z, keeping any tilt).
  b2Transform syncPose_;
  Quat baseRotation_;
  float baseAngle_ = 0;
  float syncZ_ = 0;
};

}  // namespace rb
