/*
 * Runs one scene's Box2D world and keeps it in step with the body, collider and joint components
 * registered with it. prepare carries changes made by code into Box2D, and both fixedStep and the
 * queries call it first. fixedStep then steps, sweeps fast bodies and writes the new poses back to
 * the objects. Contacts are only recorded during the step; afterFixedStep delivers them once Box2D
 * is unlocked and callbacks may change things. Removed components leave null holes in the lists,
 * which must be compacted before a loop that dereferences entries.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/B2Math.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/physics/ShapeGeometry.h"

namespace rb {
namespace {

PhysicsSettings& defaults() {
  static PhysicsSettings s;
  return s;
}

constexpr float kMaxRayLength = 1e5f;

// The pointer was stored from a Collider2D*, so it must be read back as that type and not as a
// derived one.
Collider2D* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// The & 31 keeps the shift inside 32 bits: layer 2 tests bit 2 of the mask, and layer 33 would
// test bit 1.
bool inMask(const Collider2D* c, uint32_t mask) { return (mask >> (c->gameObject()->layer & 31)) & 1u; }

// Nulls the entry instead of erasing it, so the others keep their positions until compact runs. An
// item that is not listed changes nothing.
template <class T>
void forget(std::vector<T*>& list, T* item, bool& holes) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return;
  *it = nullptr;
  holes = true;
}

}  // namespace

// Box2D lets go of a body's joints and fixtures when the body goes; so do their components.
class PhysicsWorld::Goodbyes : public b2DestructionListener {
public:
  void SayGoodbye(b2Joint* joint) override {
    if (auto* j = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer)) j->jointLost();
  }
  // Box2D calls this for fixtures that go with their body, not for those removed through
  // DestroyFixture, so a collider's own clean-up does not come back here.
  void SayGoodbye(b2Fixture* fixture) override {
    if (Collider2D* c = colliderOf(fixture)) c->fixtureLost(fixture);
  }
};

PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(scene),
      settings_(defaults()),
      tracker_(settings_),
      goodbyes_(std::make_unique<Goodbyes>()),
      world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))),
      continuous_(std::make_unique<ContinuousPhase>(*world_)) {
  // The tracker serves as both listener and filter; Box2D keeps bare pointers to it and to
  // goodbyes_, so both must last as long as the world is used.
  world_->SetContactListener(&tracker_);
  world_->SetContactFilter(&tracker_);
  world_->SetDestructionListener(goodbyes_.get());
}

PhysicsWorld::~PhysicsWorld() {
  // Only components of objects that outlived the scene (kept across loads, moved to another
  // scene) are still here: the scene's own were disabled first.
  std::vector<RigidBody2D*> bodies;
  std::vector<Collider2D*> colliders;
  std::vector<Joint2D*> joints;
  // The lambda turns each pointer into a bool, which drops the holes; the loops below can then
  // dereference freely.
  std::copy_if(bodies_.begin(), bodies_.end(), std::back_inserter(bodies), [](auto* p) { return p; });
  std::copy_if(colliders_.begin(), colliders_.end(), std::back_inserter(colliders), [](auto* p) { return p; });
  std::copy_if(joints_.begin(), joints_.end(), std::back_inserter(joints), [](auto* p) { return p; });
  // Components let go of their Box2D pointers before world_.reset() frees what those point to.
  for (Joint2D* j : joints) j->worldGone();
  for (Collider2D* c : colliders) c->worldGone();
  for (RigidBody2D* b : bodies) b->worldGone();
  bodies_.clear();
  colliders_.clear();
  joints_.clear();
  world_.reset();
  // They carry on in the world of the scene they belong to now.
  auto movedOn = [this](const Component* c) {
    const Scene* s = c->gameObject()->scene();
    return c->isActiveAndEnabled() && s && s != &scene_ && s->live();
  };
  // Bodies come first because a collider looks for an owner that already has a body in its world,
  // and joints last because they tie bodies together.
  for (RigidBody2D* b : bodies)
    if (movedOn(b)) b->attach();
  for (Collider2D* c : colliders)
    if (movedOn(c)) c->onEnable();
  for (Joint2D* j : joints)
    if (movedOn(j)) j->onEnable();
}

void PhysicsWorld::setDefaultSettings(const PhysicsSettings& settings) { defaults() = settings; }
const PhysicsSettings& PhysicsWorld::defaultSettings() { return defaults(); }

void PhysicsWorld::setSettings(const PhysicsSettings& settings) {
  settings_ = settings;
  // Without this, pairs already in contact would keep the verdict reached under the old settings.
  for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

Vec2 PhysicsWorld::gravity() const { return fromB2(world_->GetGravity()); }

void PhysicsWorld::setGravity(Vec2 g) {
  world_->SetGravity(toB2(g));
  // A sleeping body is not integrated and would ignore the new gravity until something touched it.
  for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

// ---------------------------------------------------------------- registry

void PhysicsWorld::addBody(RigidBody2D* b) {
  if (!bodies_.empty() && bodies_.back() && bodies_.back()->depth_ > b->depth_) sortNeeded_ = true;
  bodies_.push_back(b);
  // A new body may be a nearer owner for existing colliders: one held by its grandparent's body
  // moves to a body added on its parent at the next sync.
  ownersDirty_ = true;
}
void PhysicsWorld::removeBody(RigidBody2D* b) {
  forget(bodies_, b, holes_);
  ownersDirty_ = true;
  // Also those holding no fixture of it (a degenerate shape) must not keep the pointer.
  for (Collider2D* c : colliders_)
    if (c && c->owner_ == b) {
      c->owner_ = nullptr;
      // Forces the next sync to search for an owner and remake the fixtures, even if the object
      // has not moved.
      c->dirty_ = true;
    }
}
void PhysicsWorld::addCollider(Collider2D* c) { colliders_.push_back(c); }
void PhysicsWorld::removeCollider(Collider2D* c) { forget(colliders_, c, holes_); }
void PhysicsWorld::addJoint(Joint2D* j) { joints_.push_back(j); }
void PhysicsWorld::removeJoint(Joint2D* j) { forget(joints_, j, holes_); }

b2Body* PhysicsWorld::groundBody() {
  if (!ground_) {
    // A default b2BodyDef is a static body at the origin, so world points and this body's local
    // points are the same.
    b2BodyDef d;
    ground_ = world_->CreateBody(&d);
  }
  return ground_;
}

void PhysicsWorld::compact() {
  std::erase(bodies_, nullptr);
  std::erase(colliders_, nullptr);
  std::erase(joints_, nullptr);
  holes_ = false;
}

void PhysicsWorld::sortBodies() {
  // Shallower bodies come first so that writeBack places a parent before its child; the other way
  // round, the parent would carry the child off its simulated pose. Equal depths keep their order.
  std::stable_sort(bodies_.begin(), bodies_.end(),
                   [](const RigidBody2D* a, const RigidBody2D* b) { return a->depth_ < b->depth_; });
  sortNeeded_ = false;
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::prepare() {
  // While the world steps, Box2D must not be changed, so a query made then sees it as it stands.
  if (stepping_) return;
  if (holes_) compact();
  // Bodies, then colliders, then joints: each stage relies on the one before. ownersDirty_ is
  // cleared only after the last collider has had its chance to look for a new owner.
  for (RigidBody2D* b : bodies_) b->sync();
  if (sortNeeded_) sortBodies();
  for (Collider2D* c : colliders_) c->sync();
  ownersDirty_ = false;
  for (Joint2D* j : joints_) j->sync();
}

void PhysicsWorld::fixedStep(float dt) {
  prepare();
  stepping_ = true;
  // Start poses are taken after prepare, so a body that code has just moved is not swept along the
  // jump as if it had flown there.
  continuous_->beforeStep();
  world_->Step(dt, velocityIterations, positionIterations);
  continuous_->afterStep();
  stepping_ = false;
  writeBack();
}

void PhysicsWorld::writeBack() {
  // Both loops below dereference entries unchecked, so holes made since prepare must go first.
  if (holes_) compact();
  for (RigidBody2D* b : bodies_)
    if (b->body_->GetType() != b2_staticBody) b->readBack();
  // What the write-back moved was not moved by code. Static holders are left out: a static
  // collider under a moving body must follow it.
  for (RigidBody2D* b : bodies_)
    if (b->body_->GetType() != b2_staticBody) b->stamp_ = b->gameObject()->transformStamp();
  // With the stamp renewed, the next sync sees no movement and skips measuring the shapes again.
  // It is taken after the last readBack, since moving a parent also moves what hangs below it.
  for (Collider2D* c : colliders_)
    if (c->owner_ && c->owner_->body_->GetType() != b2_staticBody) c->stamp_ = c->gameObject()->transformStamp();
}

void PhysicsWorld::afterFixedStep() {
  // The list is taken out of the tracker first, so callbacks cannot disturb the one being walked.
  const std::vector<ContactBegin> begins = tracker_.takeBegins();
  for (const ContactBegin& e : begins) deliver(e);
}

namespace {

// Every enabled component of the collider's object, and of its body's object when that is
// another, hears of the begin. Anything a callback does (deactivating, destroying, moving) is
// checked again before the next call.
void sendBegin(const Handle<Collider2D>& self, const Handle<Collider2D>& other, Vec2 relativeVelocity,
               const std::vector<Vec2>& points, bool trigger) {
  // Handles are resolved anew each time because an earlier callback may have destroyed or disabled
  // the collider.
  auto live = [](const Handle<Collider2D>& h) -> Collider2D* {
    Collider2D* c = h.get();
    return c && c->isActiveAndEnabled() ? c : nullptr;
  };
  Collider2D* me = live(self);
  if (!me || !live(other)) return;
  Handle<GameObject> targets[2] = {me->gameObject(), nullptr};
  if (RigidBody2D* b = me->attachedBody(); b && b->gameObject() != me->gameObject()) targets[1] = b->gameObject();
  for (const Handle<GameObject>& target : targets) {
    // The count is read again on each pass, as a callback may add or remove components.
    for (size_t i = 0;; ++i) {
      me = live(self);
      Collider2D* them = live(other);
      GameObject* o = target.get();
      // Losing either collider ends the delivery altogether, while losing the target object only
      // moves on to the next target.
      if (!me || !them) return;
      if (!o || !o->activeInHierarchy() || i >= o->componentCount()) break;
      Component* c = o->component(i);
      if (!c->isActiveAndEnabled()) continue;
      if (trigger) {
        c->onTriggerEnter(them);
      } else {
        const Contact2D contact{me, them, them->gameObject(), relativeVelocity, points};
        c->onContactBegin(contact);
      }
    }
  }
}

}  // namespace

void PhysicsWorld::deliver(const ContactBegin& e) {
  sendBegin(e.a, e.b, e.relativeVelocity, e.points, e.trigger);
  // The velocity is the other's relative to the listener: with a at rest and b moving at (3, 0), a
  // hears (3, 0) and b hears (-3, 0). If a's callbacks disable b's collider, b hears nothing.
  sendBegin(e.b, e.a, -e.relativeVelocity, e.points, e.trigger);
}

// ---------------------------------------------------------------- queries

void PhysicsWorld::sortNearestFirst(std::vector<Collider2D*>& list) {
  // Smaller z comes first, then the later enabled: z 0, -1, 0 with enable orders 2, 5, 7 gives 5,
  // 7, 2. Each z is read once, not at each comparison.
  std::vector<std::pair<float, Collider2D*>> keyed;
  keyed.reserve(list.size());
  for (Collider2D* c : list) keyed.emplace_back(c->gameObject()->position().z, c);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return a.second->enableOrder() > b.second->enableOrder();
  });
  for (size_t i = 0; i < list.size(); ++i) list[i] = keyed[i].second;
}

std::vector<Collider2D*> PhysicsWorld::overlapPointAll(Vec2 point, uint32_t layerMask) {
  prepare();
  struct Query : b2QueryCallback {
    b2Vec2 p;
    uint32_t mask;
    std::vector<Collider2D*> found;
    bool ReportFixture(b2Fixture* f) override {
      Collider2D* c = colliderOf(f);
      // The broad phase reports loose boxes, so contains decides. A collider with several fixtures
      // under the point is listed once.
      if (c && inMask(c, mask) && contains(*f, p) && std::find(found.begin(), found.end(), c) == found.end())
        found.push_back(c);
      return true;
    }
  } q;
  q.p = toB2(point);
  q.mask = layerMask;
  const b2Vec2 e(1e-4f, 1e-4f);
  b2AABB box;
  box.lowerBound = q.p - e;
  box.upperBound = q.p + e;
  world_->QueryAABB(&q, box);
  sortNearestFirst(q.found);
  return q.found;
}

Collider2D* PhysicsWorld::overlapPoint(Vec2 point, uint32_t layerMask) {
  const std::vector<Collider2D*> all = overlapPointAll(point, layerMask);
  return all.empty() ? nullptr : all.front();
}

RaycastHit2D PhysicsWorld::raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
  // The negated test also refuses NaN; the limit on the squared length means a direction shorter
  // than about 1e-6.
  if (!(direction.sqrLength() > 1e-12f) || !std::isfinite(direction.x) || !std::isfinite(direction.y)) {
    logLine("raycast: the direction must be a non-zero vector");
    return {};
  }
  if (!(distance > 0)) return {};  // NaN too
  prepare();
  // An infinite distance would give an infinite end point; it becomes a ray of 100000 m.
  const float length = std::min(distance, kMaxRayLength);
  // Through the broad phase as b2World::RayCast goes, but each shape tested with its rounding
  // (Box2D's own test sees a capsule's bare core).
  struct Ray {
    const b2BroadPhase* broadPhase;
    uint32_t mask;
    RaycastHit2D hit;
    float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
      const auto* proxy = static_cast<const b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
      Collider2D* c = colliderOf(proxy->fixture);
      // Returning the current maxFraction leaves the ray at its length, so shapes behind this one
      // can still be hit.
      if (!c || !inMask(c, mask)) return input.maxFraction;  // passes through
      b2RayCastOutput out;
      if (!rayCast(*proxy->fixture, input, proxy->childIndex, &out)) return input.maxFraction;
      // The distance is left at 0 here and filled in after the cast, where the ray's length is
      // known.
      hit = {c, fromB2(input.p1 + out.fraction * (input.p2 - input.p1)), fromB2(out.normal), out.fraction, 0};
      // Shortens the ray for the rest of the walk: after a hit at 0.6, one at 0.25 replaces it and
      // one at 0.8 is out of reach. The last hit stored is therefore the nearest.
      return out.fraction;  // only nearer hits from now on
    }
  } ray;
  ray.broadPhase = &world_->GetContactManager().m_broadPhase;
  ray.mask = layerMask;
  const Vec2 end = origin + direction.normalized() * length;
  b2RayCastInput input;
  input.p1 = toB2(origin);
  input.p2 = toB2(end);
  input.maxFraction = 1;
  ray.broadPhase->RayCast(&ray, input);
  // With a length of 20, a fraction of 0.25 is 5 m from the origin.
  ray.hit.distance = ray.hit.fraction * length;
  return ray.hit;
}

std::vector<Collider2D*> PhysicsWorld::overlapCircle(Vec2 centre, float radius, uint32_t layerMask) {
  if (!(radius > 0) || !std::isfinite(radius)) {
    logLine("overlapCircle: the radius must be a positive number");
    return {};
  }
  prepare();
  struct Query : b2QueryCallback {
    b2CircleShape circle;
    uint32_t mask;
    std::vector<Collider2D*> found;
    bool ReportFixture(b2Fixture* f) override {
      Collider2D* c = colliderOf(f);
      if (!c || !inMask(c, mask) || std::find(found.begin(), found.end(), c) != found.end()) return true;
      // The circle's centre is already a world point, so its own transform is the identity; the
      // fixture's shape still needs its body's.
      b2Transform identity;
      identity.SetIdentity();
      if (b2TestOverlap(&circle, 0, f->GetShape(), 0, identity, f->GetBody()->GetTransform())) found.push_back(c);
      return true;
    }
  } q;
  q.circle.m_p = toB2(centre);
  q.circle.m_radius = radius;
  q.mask = layerMask;
  b2AABB box;
  box.lowerBound = q.circle.m_p - b2Vec2(radius, radius);
  box.upperBound = q.circle.m_p + b2Vec2(radius, radius);
  world_->QueryAABB(&q, box);
  sortNearestFirst(q.found);
  return q.found;
}

}  // namespace rb
