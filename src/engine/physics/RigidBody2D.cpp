/*
 * Ties a Box2D body to its game object and keeps the two in agreement in both directions. Enabling
 * makes the body from the component's fields. Before the world steps or answers a query, sync
 * carries outside changes in: a moved object teleports the body, and fields that differ from the
 * applied_ snapshot are pushed. After a step, readBack carries the body's pose and velocities out
 * and refreshes the snapshot, so results of the simulation are not mistaken for new writes. Code
 * that changes a mirrored value on the body must therefore keep field and snapshot equal.
 */
#include "engine/physics/RigidBody2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/physics/B2Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeGeometry.h"

namespace rb {

using namespace physics_limits;

RB_REGISTER(RigidBody2D) {
  t.field("bodyType", &RigidBody2D::bodyType, &RigidBody2D::applyFields)
      .field("mass", &RigidBody2D::mass, &RigidBody2D::applyFields, kMass)
      .field("linearDrag", &RigidBody2D::linearDrag, &RigidBody2D::applyFields, kMaterial)
      .field("angularDrag", &RigidBody2D::angularDrag, &RigidBody2D::applyFields, kMaterial)
      .field("gravityScale", &RigidBody2D::gravityScale, &RigidBody2D::applyFields, kGravityScale)
      .field("freezeRotation", &RigidBody2D::freezeRotation, &RigidBody2D::applyFields)
      .field("velocity", &RigidBody2D::velocity, &RigidBody2D::applyFields, kSpeed)
      .field("angularVelocity", &RigidBody2D::angularVelocity, &RigidBody2D::applyFields, kSpin)
      .field("allowSleep", &RigidBody2D::allowSleep, &RigidBody2D::applyFields)
      .field("bullet", &RigidBody2D::bullet, &RigidBody2D::applyFields)
      .field("ignoreOwnRoot", &RigidBody2D::ignoreOwnRoot, &RigidBody2D::applyFields)
      .op("velocity", &RigidBody2D::getVelocity)
      .op("setVelocity", &RigidBody2D::setVelocity, kSpeed)
      .op("angularVelocity", &RigidBody2D::getAngularVelocity)
      .op("setAngularVelocity", &RigidBody2D::setAngularVelocity, kSpin)
      .op("setMass", &RigidBody2D::setMass, kMass)
      .op("addImpulse", &RigidBody2D::addImpulse, kPush)
      .op("addForce", &RigidBody2D::addForce, kPush)
      .op("worldCenterOfMass", &RigidBody2D::worldCenterOfMass)
      .op("isAwake", &RigidBody2D::isAwake)
      .op("wakeUp", &RigidBody2D::wakeUp);
}

namespace {

b2BodyType box2dType(BodyType t) {
  switch (t) {
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
    default: return b2_dynamicBody;
  }
}

bool validBodyType(BodyType t) { return t == BodyType::Dynamic || t == BodyType::Kinematic || t == BodyType::Static; }

// NaN, infinity and negative values all become 0, so a drag of -0.5 damps nothing.
float nonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

// Exact equality is enough because readBack stores the body's own transform: a body that has not
// moved since compares equal.
bool samePose(const b2Transform& a, const b2Transform& b) {
  return a.p.x == b.p.x && a.p.y == b.p.y && a.q.s == b.q.s && a.q.c == b.q.c;
}

}  // namespace

RigidBody2D::~RigidBody2D() { destroyBody(); }

void RigidBody2D::onEnable() { attach(); }

void RigidBody2D::onDisable() { destroyBody(); }

// The order matters: createBody needs world_, and it also fills in depth_ before the world lists
// the body.
void RigidBody2D::attach() {
  world_ = &PhysicsWorld::of(*gameObject()->scene());
  createBody();
  world_->addBody(this);
}

void RigidBody2D::createBody() {
  const GameObject& o = *gameObject();
  if (!validBodyType(bodyType)) {
    logLine("RigidBody2D on \"" + o.path() + "\": bodyType " + std::to_string(static_cast<int>(bodyType)) +
            " is not 0 (dynamic), 1 (kinematic) or 2 (static); using dynamic");
    bodyType = BodyType::Dynamic;
  }
  syncPose_ = planePose(o);
  baseRotation_ = o.rotation();
  baseAngle_ = syncPose_.q.GetAngle();
  syncZ_ = o.position().z;
  b2BodyDef d;
  d.type = box2dType(bodyType);
  d.position = syncPose_.p;
  d.angle = baseAngle_;
  d.linearVelocity = rb::toB2(velocity);
  d.angularVelocity = angularVelocity * kDegToRad;
  d.linearDamping = nonNegative(linearDrag);
  d.angularDamping = nonNegative(angularDrag);
  d.gravityScale = gravityScale;
  d.fixedRotation = freezeRotation;
  d.allowSleep = allowSleep;
  d.bullet = bullet;
  d.userData.pointer = reinterpret_cast<uintptr_t>(this);
  body_ = world_->box2d().CreateBody(&d);
  // The snapshot is taken before applyMass, which falls back on it. A starting mass of -2 is in
  // the snapshot too, so the fallback is refused as well and the mass becomes 1.
  applied_ = {bodyType, mass,           linearDrag, angularDrag, gravityScale, freezeRotation,
              allowSleep, bullet,       ignoreOwnRoot, velocity,  angularVelocity};
  stamp_ = o.transformStamp();
  depth_ = depth();
  applyMass();
}

// Runs from both onDisable and the destructor; the cleared world_ makes the second call return at
// once. The pointers are cleared only after DestroyBody, since world_ is needed to reach the Box2D
// world.
void RigidBody2D::destroyBody() {
  if (!world_) return;
  world_->removeBody(this);
  if (body_) {
    // Box2D says goodbye to the joints and fixtures on it; their components let go of them.
    world_->box2d().DestroyBody(body_);
    body_ = nullptr;
  }
  world_ = nullptr;
}

// Deleting a b2World frees its bodies, so the pointers are just dropped. With world_ null, a later
// destroyBody does nothing.
void RigidBody2D::worldGone() {
  body_ = nullptr;
  world_ = nullptr;
}

// Counts ancestors: 0 for a root object, 2 for a grandchild. The world orders bodies by parents
// before children, so a change here calls for a new sort.
int RigidBody2D::depth() const {
  int d = 0;
  for (const GameObject* p = gameObject()->parent(); p; p = p->parent()) ++d;
  return d;
}

void RigidBody2D::sync() {
  if (!body_) return;
  const uint64_t s = gameObject()->transformStamp();
  if (s != stamp_) {
    teleport();
    stamp_ = s;
    const int d = depth();
    if (d != depth_) {
      depth_ = d;
      world_->sortNeeded_ = true;
    }
  }
  pushFields();
}

// Position, base rotation and base angle must be taken together, as readBack measures later
// turning from them. The velocity is left as it was.
void RigidBody2D::teleport() {
  const GameObject& o = *gameObject();
  syncPose_ = planePose(o);
  baseRotation_ = o.rotation();
  baseAngle_ = syncPose_.q.GetAngle();
  syncZ_ = o.position().z;
  body_->SetTransform(syncPose_.p, baseAngle_);
  body_->SetAwake(true);
  // A static body does not wake what rests on it.
  for (b2ContactEdge* e = body_->GetContactList(); e; e = e->next) e->other->SetAwake(true);
}

// The type goes first: SetType recomputes the mass from the fixtures and, for a static body,
// zeroes the velocities. SetFixedRotation also recomputes the mass, so either change ends in
// applyMass to put our own mass back.
void RigidBody2D::pushFields() {
  Applied& a = applied_;
  bool massChanged = false;
  if (bodyType != a.bodyType) {
    if (!validBodyType(bodyType)) {
      logLine("RigidBody2D on \"" + gameObject()->path() + "\": bodyType " +
              std::to_string(static_cast<int>(bodyType)) + " is not 0, 1 or 2; kept as it was");
      bodyType = a.bodyType;
    } else {
      body_->SetType(box2dType(bodyType));
      a.bodyType = bodyType;
      massChanged = true;
      // Becoming static stops the body.
      if (velocity == a.velocity) velocity = a.velocity = fromB2(body_->GetLinearVelocity());
      // A field still equal to its snapshot follows the body; one written along with the type
      // differs, and goes on to the setters below.
      if (angularVelocity == a.angularVelocity)
        angularVelocity = a.angularVelocity = body_->GetAngularVelocity() * kRadToDeg;
    }
  }
  if (freezeRotation != a.freezeRotation) {
    body_->SetFixedRotation(freezeRotation);
    a.freezeRotation = freezeRotation;
    massChanged = true;
  }
  if (mass != a.mass) massChanged = true;
  if (massChanged) applyMass();
  // The snapshot keeps the raw number and only the body gets the clamped one: -1 is remembered as
  // -1, so it is not pushed again on the next call.
  if (linearDrag != a.linearDrag) body_->SetLinearDamping(nonNegative(a.linearDrag = linearDrag));
  if (angularDrag != a.angularDrag) body_->SetAngularDamping(nonNegative(a.angularDrag = angularDrag));
  if (gravityScale != a.gravityScale) {
    // Box2D does not wake a body for this, and a sleeping one would not feel the new gravity.
    body_->SetGravityScale(a.gravityScale = gravityScale);
    body_->SetAwake(true);
  }
  if (allowSleep != a.allowSleep) body_->SetSleepingAllowed(a.allowSleep = allowSleep);
  if (bullet != a.bullet) body_->SetBullet(a.bullet = bullet);
  if (velocity != a.velocity) body_->SetLinearVelocity(rb::toB2(a.velocity = velocity));
  if (angularVelocity != a.angularVelocity) body_->SetAngularVelocity((a.angularVelocity = angularVelocity) * kDegToRad);
  if (ignoreOwnRoot != a.ignoreOwnRoot) {
    a.ignoreOwnRoot = ignoreOwnRoot;
    ++filterVersion_;
  }
}

// Without a body the value just stays in the field, where createBody picks it up.
void RigidBody2D::applyFields() {
  // Inside a step Box2D is locked; the write is applied before the next one.
  if (body_ && !world_->box2d().IsLocked()) pushFields();
}

void RigidBody2D::readBack() {
  const b2Transform& x = body_->GetTransform();
  GameObject& o = *gameObject();
  // Also when a parent body's write-back has just carried this object along.
  if (!samePose(x, syncPose_) || o.transformStamp() != stamp_) {
    Quat rot;
    // An untilted object needs a turn about z only. For 90 degrees, c = 0 and s = 1 give w = 0.707
    // and z = 1 / 1.414 = 0.707. Near 180 degrees w approaches 0 and the division breaks down, so
    // the half turn is written out; the max guards against c rounding to just below -1.
    if (baseRotation_.x == 0 && baseRotation_.y == 0) {
      // The half-angle straight from the body's sine and cosine, without trigonometry.
      const float w = std::sqrt(std::max(0.0f, (1 + x.q.c) * 0.5f));
      rot = w > 1e-4f ? Quat(0, 0, x.q.s / (2 * w), w) : Quat(0, 0, 1, 0);
    } else {
      // Only the turn since the last placement is added, about world z, which keeps the tilt. A
      // jump at the half turn does no harm: from 170 to -170 degrees gives -340, the same rotation
      // as 20.
      rot = Quat::angleAxis((x.q.GetAngle() - baseAngle_) * kRadToDeg, {0, 0, 1}) * baseRotation_;
    }
    // Physics knows no z, so the depth from the last placement is put back.
    o.setPosition({x.p.x, x.p.y, syncZ_});
    o.setRotation(rot);
    syncPose_ = x;
  }
  velocity = applied_.velocity = fromB2(body_->GetLinearVelocity());
  angularVelocity = applied_.angularVelocity = body_->GetAngularVelocity() * kRadToDeg;
}

void RigidBody2D::applyMass() {
  if (!body_) return;
  // Writing 0 over an applied mass of 5 is logged and the field returns to 5.
  if (!(std::isfinite(mass) && mass > 0)) {
    logLine("RigidBody2D on \"" + gameObject()->path() + "\": mass must be a positive number, got " +
            std::to_string(mass) + "; kept " + std::to_string(applied_.mass));
    mass = applied_.mass > 0 ? applied_.mass : 1.0f;
  }
  applied_.mass = mass;
  // The shapes give the centre and the spread of inertia; the mass is ours. Triggers weigh
  // nothing, and shapes of density 0 everywhere count as uniform.
  auto gather = [this](bool uniform) {
    b2MassData sum{0, {0, 0}, 0};
    for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
      if (f->IsSensor()) continue;
      b2MassData m;
      massOf(*f->GetShape(), uniform ? 1.0f : f->GetDensity(), &m);
      // Centres are summed weighted by mass and divided later: masses 1 at x = 0 and 3 at x = 2
      // give 6 / 4 = 1.5.
      sum.mass += m.mass;
      sum.center += m.mass * m.center;
      sum.I += m.I;
    }
    return sum;
  };
  b2MassData md = gather(false);
  if (md.mass <= 0) md = gather(true);
  // With no solid shape the centre stays at the body origin and the inertia is 0, which Box2D
  // treats as a body that torque cannot turn.
  b2MassData out{mass, {0, 0}, 0};
  if (md.mass > 0) {
    out.center = (1.0f / md.mass) * md.center;
    out.I = md.I * (mass / md.mass);  // about the body origin, as Box2D wants it
  }
  // Box2D ignores this for bodies that are not dynamic, which is why a change of type has to apply
  // the mass again.
  body_->SetMassData(&out);
}

Vec2 RigidBody2D::getVelocity() const { return body_ ? fromB2(body_->GetLinearVelocity()) : velocity; }

// Game code passing a value Box2D cannot hold is told in the log; the body keeps what it had.
bool RigidBody2D::accepts(const char* what, float v, const FieldRange& r) const {
  if (r.holds(v)) return true;
  logLine("RigidBody2D on \"" + gameObject()->path() + "\": " + what + " " + std::to_string(v) + " is not " +
          r.describe() + "; ignored");
  return false;
}

// Both components are checked before anything is stored, so a bad y leaves x alone too.
void RigidBody2D::setVelocity(Vec2 v) {
  if (!accepts("velocity", v.x, kSpeed) || !accepts("velocity", v.y, kSpeed)) return;
  velocity = applied_.velocity = v;
  if (body_) body_->SetLinearVelocity(rb::toB2(v));
}

float RigidBody2D::getAngularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * kRadToDeg : angularVelocity;
}

void RigidBody2D::setAngularVelocity(float degreesPerSecond) {
  if (!accepts("angular velocity", degreesPerSecond, kSpin)) return;
  angularVelocity = applied_.angularVelocity = degreesPerSecond;
  if (body_) body_->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

// Without a body the number is stored unchecked; createBody has applyMass check it later.
void RigidBody2D::setMass(float kg) {
  mass = kg;
  if (body_) applyMass();
}

void RigidBody2D::setBodyType(BodyType type) {
  bodyType = type;
  if (body_) pushFields();
}

void RigidBody2D::addImpulse(Vec2 impulse) {
  if (!body_ || !accepts("impulse", impulse.x, kPush) || !accepts("impulse", impulse.y, kPush)) return;
  pushFields();  // a mass just written to the field counts
  body_->ApplyLinearImpulseToCenter(rb::toB2(impulse), true);
  // An impulse changes the velocity at once, 6 N s on 2 kg adding 3 m/s, so field and snapshot are
  // refreshed here.
  velocity = applied_.velocity = fromB2(body_->GetLinearVelocity());
}

void RigidBody2D::addForce(Vec2 force) {
  if (!body_ || !accepts("force", force.x, kPush) || !accepts("force", force.y, kPush)) return;
  pushFields();
  // Box2D gathers forces until the next step, so there is no new velocity to copy yet.
  body_->ApplyForceToCenter(rb::toB2(force), true);
}

Vec2 RigidBody2D::worldCenterOfMass() const {
  return body_ ? fromB2(body_->GetWorldCenter()) : gameObject()->position().xy();
}

Vec2 RigidBody2D::bodyPosition() const {
  return body_ ? fromB2(body_->GetPosition()) : gameObject()->position().xy();
}

bool RigidBody2D::isAwake() const { return body_ && body_->IsAwake(); }

void RigidBody2D::wakeUp() {
  if (body_) body_->SetAwake(true);
}

}  // namespace rb
