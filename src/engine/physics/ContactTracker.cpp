/*
 * Turns Box2D's contact callbacks into a queue of begins per collider pair, and decides which
 * fixtures may collide. BeginContact() and EndContact() keep the count of touching fixtures, and
 * takeBegins() hands over the queue and leaves it empty.
 */
#include "engine/physics/ContactTracker.h"

#include "engine/physics/B2Math.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSettings.h"

namespace rb {
namespace {
Collider2D* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }
}  // namespace

void ContactTracker::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider2D* a = colliderOf(fa);
  Collider2D* b = colliderOf(fb);
  if (!a || !b || a == b) return;
  // Only the step from 0 to 1 is reported. If two fixtures of a capsule touch a box, the count
  // goes 1, 2 with one begin; it must fall back to 0 before another is queued.
  if (touching_[keyOf(a, b)]++ > 0) return;
  ContactBegin e;
  e.a = a;
  e.b = b;
  // Taken now, before the solver answers the touch.
  e.relativeVelocity = fromB2(fb->GetBody()->GetLinearVelocity() - fa->GetBody()->GetLinearVelocity());
  e.trigger = fa->IsSensor() || fb->IsSensor();
  if (!e.trigger) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    const int n = contact->GetManifold()->pointCount;
    for (int i = 0; i < n; ++i) e.points.push_back(fromB2(wm.points[i]));
  }
  begins_.push_back(std::move(e));
}

void ContactTracker::EndContact(b2Contact* contact) {
  const Collider2D* a = colliderOf(contact->GetFixtureA());
  const Collider2D* b = colliderOf(contact->GetFixtureB());
  if (!a || !b || a == b) return;
  auto it = touching_.find(keyOf(a, b));
  if (it != touching_.end() && --it->second <= 0) touching_.erase(it);
}

bool ContactTracker::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
  const Collider2D* a = colliderOf(fa);
  const Collider2D* b = colliderOf(fb);
  if (!a || !b) return true;
  // Key 0 means no root to ignore; without that test, all colliders lacking a key would ignore
  // each other.
  if (a->rootKey_ != 0 && a->rootKey_ == b->rootKey_) return false;
  return settings_.collides(a->layer_, b->layer_);
}

std::vector<ContactBegin> ContactTracker::takeBegins() {
  std::vector<ContactBegin> out;
  out.swap(begins_);
  return out;
}

}  // namespace rb
