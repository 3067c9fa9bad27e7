/*
 * Keeps a collider's Box2D fixtures in step with its fields, its object's transform and the body
 * that should hold it. The work goes through sync, which compares the current state with the
 * values last applied: it picks the holder, rebuilds shapes if needed, then updates material and
 * filter in place. Fixtures are remade only when the holder or the placed shapes really change. An
 * owning body's pointer is borrowed, while ownBody_ belongs to the collider, which must destroy
 * it.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody2D.h"

namespace rb {

using namespace physics_limits;

RB_REGISTER(Collider2D) {
  t.field("offset", &Collider2D::offset, &Collider2D::applyFields, kPlace)
      .field("isTrigger", &Collider2D::isTrigger, &Collider2D::applyFields)
      .field("friction", &Collider2D::friction, &Collider2D::applyFields, kMaterial)
      .field("bounciness", &Collider2D::bounciness, &Collider2D::applyFields, kMaterial)
      .field("density", &Collider2D::density, &Collider2D::applyFields, kMaterial)
      .op("overlapPoint", &Collider2D::overlapPoint)
      .op("fixtureCount", &Collider2D::fixtureCount);
}

namespace {
uint64_t g_enableCounter = 0;
constexpr float kShapeTolerance = 1e-5f;  // metres; closer than this a placed shape is unchanged

uint64_t rootKeyOf(GameObject& o) {
  const GameObject* r = o.root();
  return (static_cast<uint64_t>(r->slot()) << 32) | r->generation();
}
// Negative, infinite and NaN values become 0, since Box2D asserts on an invalid density.
float nonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }
}  // namespace

Collider2D::~Collider2D() { onDisable(); }

void Collider2D::onEnable() {
  world_ = &PhysicsWorld::of(*gameObject()->scene());
  enableOrder_ = ++g_enableCounter;
  dirty_ = true;
  world_->addCollider(this);
  sync();
}

void Collider2D::onDisable() {
  if (!world_) return;
  // Fixtures go while owner_ is still set, so that the owner's mass is worked out again without
  // them.
  destroyFixtures();
  destroyOwnBody();
  world_->removeCollider(this);
  owner_ = nullptr;
  world_ = nullptr;
}

void Collider2D::worldGone() {
  // Pointers are only dropped, not destroyed through Box2D, because the world frees what they
  // point to. With world_ null a later onDisable does nothing, and dirty_ makes the next onEnable
  // build afresh.
  fixtures_.clear();
  ownBody_ = nullptr;
  owner_ = nullptr;
  world_ = nullptr;
  dirty_ = true;
}

b2Body* Collider2D::holder() const { return owner_ ? owner_->body_ : ownBody_; }

RigidBody2D* Collider2D::findOwner() const {
  for (GameObject* o = gameObject(); o; o = o->parent()) {
    RigidBody2D* b = o->getComponent<RigidBody2D>();
    if (!b || !b->body_) continue;  // a disabled body holds nothing; look further up
    if (b->world_ == world_) return b;
    logLine("Collider2D on \"" + gameObject()->path() + "\": its body \"" + o->path() +
            "\" lives in another scene's world; held on its own");
    // The search stops here instead of trying higher ancestors; sync then gives the collider a
    // static body.
    return nullptr;
  }
  return nullptr;
}

void Collider2D::sync() {
  if (!world_) return;
  GameObject& o = *gameObject();
  const uint64_t s = o.transformStamp();
  const bool moved = s != stamp_;
  bool remake = dirty_;
  if (moved || dirty_ || world_->ownersDirty_) {
    RigidBody2D* want = findOwner();
    if (want != owner_ || dirty_) {
      // Must come before owner_ changes: destroyFixtures reapplies the mass of the body that loses
      // the fixtures.
      destroyFixtures();
      owner_ = want;
      remake = true;
    }
  }
  if (owner_) {
    destroyOwnBody();
  } else if (!ownBody_) {
    const b2Transform pose = planePose(o);
    b2BodyDef d;
    d.type = b2_staticBody;
    d.position = pose.p;
    d.angle = pose.q.GetAngle();
    ownBody_ = world_->box2d().CreateBody(&d);
    remake = true;
  } else if (moved) {
    const b2Transform pose = planePose(o);
    ownBody_->SetTransform(pose.p, pose.q.GetAngle());
    // SetTransform wakes nobody, so a sleeping body that rested on this collider would stay
    // hanging where it was.
    for (b2ContactEdge* e = ownBody_->GetContactList(); e; e = e->next) e->other->SetAwake(true);
  }
  // A move may have changed the scale or the place relative to the holder, so the shapes are
  // measured again; without force, rebuild keeps the fixtures if the result is the same.
  if (remake || moved || offset != appliedOffset_ || shapeFieldsChanged()) rebuild(remake);
  applyMaterial();
  updateFilter(remake || moved);
  stamp_ = s;
  dirty_ = false;
}

void Collider2D::applyFields() {
  // Box2D forbids changing fixtures while it is locked in a step; the difference stays in the
  // fields for a later sync.
  if (world_ && !world_->box2d().IsLocked()) sync();
}

void Collider2D::rebuild(bool force) {
  if (owner_) owner_->sync();  // the body must stand where its object is before we measure
  // Expects sync to have settled on a holder already, as its transform is used unchecked.
  b2Body* h = holder();
  std::vector<LocalShape> local;
  std::string problem;
  buildShapes(local, &problem);
  std::vector<BodyShape> placed;
  placeShapes(local, planeAffine(*gameObject()), h->GetTransform(), placed, &problem);
  rememberShapeFields();
  appliedOffset_ = offset;
  if (problem != problem_) {
    if (!problem.empty()) logLine(typeInfo().name + " on \"" + gameObject()->path() + "\": " + problem);
    problem_ = problem;
  }
  // The count differs when fixtures were lost, and then equal shapes are not enough. A corner that
  // shifts by 0.000005 m is within tolerance and keeps the old fixtures, and with them their
  // contacts.
  if (!force && fixtures_.size() == shapes_.size() && sameShapes(placed, shapes_, kShapeTolerance)) return;
  destroyFixtures();
  shapes_ = std::move(placed);
  createFixtures();
}

void Collider2D::createFixtures() {
  b2Body* h = holder();
  if (!h) return;
  layer_ = gameObject()->layer;
  rootKey_ = owner_ && owner_->ignoreOwnRoot ? rootKeyOf(*owner_->gameObject()) : 0;
  ownerFilterVersion_ = owner_ ? owner_->filterVersion_ : 0;
  // The raw fields are recorded, not the clamped values, because applyMaterial compares fields: a
  // friction of -1 is remembered as -1 while the fixture gets 0.
  appliedTrigger_ = isTrigger;
  appliedFriction_ = friction;
  appliedBounciness_ = bounciness;
  appliedDensity_ = density;
  for (const BodyShape& s : shapes_) {
    b2FixtureDef d;
    d.friction = nonNegative(friction);
    d.restitution = nonNegative(bounciness);
    d.density = nonNegative(density);
    d.isSensor = isTrigger;
    d.userData.pointer = reinterpret_cast<uintptr_t>(this);
    b2CircleShape circle;
    b2PolygonShape polygon;
    if (s.kind == LocalShape::Kind::Circle) {
      circle.m_p = s.centre;
      circle.m_radius = s.radius;
      d.shape = &circle;
    } else {
      polygon.Set(s.points, s.count);
      if (s.radius > 0) polygon.m_radius = s.radius + b2_polygonRadius;  // a capsule
      d.shape = &polygon;
    }
    // CreateFixture clones the shape, so the local circle and polygon may go out of scope.
    fixtures_.push_back(h->CreateFixture(&d));
  }
  // Box2D recomputes a body's mass as fixtures are added, so the owner's applyMass has to come
  // after the last one.
  if (owner_) owner_->applyMass();
}

void Collider2D::destroyFixtures() {
  if (fixtures_.empty()) return;
  for (b2Fixture* f : fixtures_) f->GetBody()->DestroyFixture(f);
  fixtures_.clear();
  if (owner_) owner_->applyMass();
}

void Collider2D::destroyOwnBody() {
  if (!ownBody_) return;
  // Destroying the fixtures one by one keeps DestroyBody from reporting them to fixtureLost, which
  // would clear the owner_ that sync has just chosen.
  std::erase_if(fixtures_, [this](b2Fixture* f) {
    if (f->GetBody() != ownBody_) return false;
    ownBody_->DestroyFixture(f);
    return true;
  });
  world_->box2d().DestroyBody(ownBody_);
  ownBody_ = nullptr;
}

void Collider2D::fixtureLost(b2Fixture* f) {
  // Called while Box2D is destroying the holder, so the fixture is only forgotten here; destroying
  // it again would free it twice.
  std::erase(fixtures_, f);
  owner_ = nullptr;
  dirty_ = true;
}

void Collider2D::applyMaterial() {
  bool weight = false;
  if (friction != appliedFriction_) {
    appliedFriction_ = friction;
    for (b2Fixture* f : fixtures_) f->SetFriction(nonNegative(friction));
  }
  if (bounciness != appliedBounciness_) {
    appliedBounciness_ = bounciness;
    for (b2Fixture* f : fixtures_) f->SetRestitution(nonNegative(bounciness));
  }
  if (density != appliedDensity_) {
    appliedDensity_ = density;
    for (b2Fixture* f : fixtures_) f->SetDensity(nonNegative(density));
    // SetDensity leaves the body's mass as it was until it is recomputed.
    weight = true;
  }
  if (isTrigger != appliedTrigger_) {
    appliedTrigger_ = isTrigger;
    for (b2Fixture* f : fixtures_) f->SetSensor(isTrigger);
    weight = true;
  }
  if (weight && owner_) owner_->applyMass();
}

void Collider2D::updateFilter(bool recheckRoot) {
  bool changed = gameObject()->layer != layer_;
  layer_ = gameObject()->layer;
  // The root can change through a move in the hierarchy or a new holder, and the owner's flag
  // through its version; otherwise the key is not worked out again.
  if (recheckRoot || (owner_ && owner_->filterVersion_ != ownerFilterVersion_)) {
    const uint64_t key = owner_ && owner_->ignoreOwnRoot ? rootKeyOf(*owner_->gameObject()) : 0;
    ownerFilterVersion_ = owner_ ? owner_->filterVersion_ : 0;
    if (key != rootKey_) {
      rootKey_ = key;
      changed = true;
    }
  }
  // Existing contacts keep their old verdict until Refilter has them put to the contact filter
  // again.
  if (changed)
    for (b2Fixture* f : fixtures_) f->Refilter();
}

bool Collider2D::overlapPoint(Vec2 point) const {
  // Brings fixtures up to date first, so a field or transform changed since the last step counts.
  if (world_) world_->prepare();
  for (const b2Fixture* f : fixtures_)
    if (contains(*f, toB2(point))) return true;
  return false;
}

}  // namespace rb
