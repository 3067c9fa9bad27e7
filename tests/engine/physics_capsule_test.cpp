// A capsule is one fixture, a rounded polygon, and is still the capsule its size describes:
// where a point query and a ray find its surface, how its mass is spread, what it rests on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody2D.h"

namespace rb {
namespace {

// The distance from p to the segment from a to b.
float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float t = std::clamp(dot(p - a, ab) / dot(ab, ab), 0.0f, 1.0f);
  return (p - (a + ab * t)).length();
}

struct Pill {
  const char* name;
  Vec2 size;
  CapsuleDirection direction;
  Vec2 offset;
  float turn;  // degrees, of the object
};

const Pill kPills[] = {
    {"upright", {0.5f, 2}, CapsuleDirection::Vertical, {0, 0}, 0},
    {"lying, shifted", {3, 0.6f}, CapsuleDirection::Horizontal, {0.4f, -0.2f}, 0},
    {"a fighter's limb, turned", {0.22f, 0.75f}, CapsuleDirection::Vertical, {0, -0.275f}, 35},
    {"just longer than wide", {0.3f, 0.33f}, CapsuleDirection::Vertical, {0, 0}, 0},
};

class CapsuleTest : public ::testing::Test {
protected:
  void SetUp() override {
    setLogEcho(false);
    takeLogLines();
  }
  PhysicsWorld& world() { return PhysicsWorld::of(engine_.activeScene()); }

  // The capsule's segment ends and radius in the world.
  struct Truth {
    Vec2 a, b;
    float r;
  };
  CapsuleCollider2D* make(const Pill& p, Vec2 at, Truth& truth) {
    GameObject* o = engine_.createObject(p.name);
    o->setPosition({at.x, at.y, 0});
    o->setEulerAngles({0, 0, p.turn});
    auto* c = o->addComponent<CapsuleCollider2D>();
    c->size = p.size;
    c->direction = p.direction;
    c->offset = p.offset;
    world().prepare();
    const bool vertical = p.direction == CapsuleDirection::Vertical;
    truth.r = 0.5f * (vertical ? p.size.x : p.size.y);
    const float half = 0.5f * (vertical ? p.size.y : p.size.x) - truth.r;
    const Vec2 axis = vertical ? Vec2{0, half} : Vec2{half, 0};
    truth.a = o->transformPoint({p.offset.x - axis.x, p.offset.y - axis.y, 0}).xy();
    truth.b = o->transformPoint({p.offset.x + axis.x, p.offset.y + axis.y, 0}).xy();
    return c;
  }
  Engine engine_{EngineConfig{"", 7}};
};

TEST_F(CapsuleTest, PointsAndRaysFindTheTrueCapsule) {
  // The core is a sliver 2 slops wide: its rounded corners stand at most 0.41 of a slop out.
  const float tolerance = 0.5f * b2_linearSlop;
  for (const Pill& p : kPills) {
    SCOPED_TRACE(p.name);
    Truth t;
    CapsuleCollider2D* c = make(p, {3, 1}, t);
    EXPECT_EQ(c->fixtureCount(), 1);
    const Vec2 mid = (t.a + t.b) * 0.5f;
    for (int i = 0; i < 72; ++i) {
      const float angle = static_cast<float>(i) * 5.0f * std::numbers::pi_v<float> / 180;
      const Vec2 dir{std::cos(angle), std::sin(angle)};
      // From 5 m out straight at the middle: the hit is where the true surface is.
      const Vec2 from = mid + dir * 5.0f;
      const RaycastHit2D hit = world().raycast(from, -dir, 10);
      ASSERT_TRUE(hit) << "ray from " << i * 5 << " degrees";
      EXPECT_EQ(hit.collider, c);
      EXPECT_NEAR(segmentDistance(hit.point, t.a, t.b), t.r, tolerance) << i * 5 << " degrees";
      EXPECT_NEAR(hit.distance, (hit.point - from).length(), 1e-4f);
      EXPECT_GT(dot(hit.normal, dir), 0.0f) << "the normal faces the ray";
      // Just inside and just outside that point.
      EXPECT_TRUE(c->overlapPoint(hit.point - dir * 0.01f)) << i * 5 << " degrees";
      EXPECT_FALSE(c->overlapPoint(hit.point + dir * 0.01f)) << i * 5 << " degrees";
    }
    // A ray that starts inside hits nothing, as with Box2D's own shapes.
    EXPECT_FALSE(world().raycast(mid, {1, 0}, 0.05f));
    // One that passes a hair beside the end circle misses it.
    const Vec2 along = (t.b - t.a).normalized();
    const Vec2 side{-along.y, along.x};
    const Vec2 tip = t.b + along * (t.r + 0.01f);
    EXPECT_FALSE(world().raycast(tip - side * 2.0f, side, 4));
    engine_.destroy(c->gameObject());
    engine_.runFrame(0.02f);
  }
  EXPECT_TRUE(takeLogLines().empty());
}

// For a capsule of radius r around a segment of length 2a: the box between the end centres and
// two half discs, whose centroids sit 4r / 3π beyond the ends.
float capsuleInertiaPerMass(float r, float a) {
  const float box = 4 * a * r, disc = std::numbers::pi_v<float> * r * r;
  const float d = 4 * r / (3 * std::numbers::pi_v<float>);
  const float halfDisc = disc / 2;
  const float iBox = box * (4 * a * a + 4 * r * r) / 12;
  const float iHalf = halfDisc * r * r / 2 - halfDisc * d * d + halfDisc * (a + d) * (a + d);
  return (iBox + 2 * iHalf) / (box + disc);
}

TEST_F(CapsuleTest, TheMassIsSpreadAsTheTrueCapsulesAndSharedByArea) {
  for (const Pill& p : kPills) {
    SCOPED_TRACE(p.name);
    Truth t;
    CapsuleCollider2D* c = make(p, {0, 0}, t);
    auto* body = c->gameObject()->addComponent<RigidBody2D>();
    body->mass = 3;
    body->gravityScale = 0;
    world().prepare();
    const b2Body* b = body->box2dBody();
    EXPECT_NEAR(b->GetMass(), 3.0f, 1e-5f);
    const Vec2 centre = body->worldCenterOfMass();
    EXPECT_NEAR(centre.x, (t.a.x + t.b.x) / 2, 1e-4f);
    EXPECT_NEAR(centre.y, (t.a.y + t.b.y) / 2, 1e-4f);
    const float half = (t.b - t.a).length() / 2;
    // Box2D answers the inertia about the body's origin. The sliver core's flat ends add a little
    // at each end: 1 % on a fighter's limb, 2 % on a capsule barely longer than wide.
    const b2Vec2 c0 = b->GetLocalCenter();
    const float aboutCentre = (b->GetInertia() - b->GetMass() * b2Dot(c0, c0)) / 3;
    EXPECT_NEAR(aboutCentre, capsuleInertiaPerMass(t.r, half), 0.02f * capsuleInertiaPerMass(t.r, half));
    engine_.destroy(c->gameObject());
    engine_.runFrame(0.02f);
  }
  // Beside a box on the same body, the capsule's share of the mass is its share of the area.
  GameObject* o = engine_.createObject("limb");
  auto* body = o->addComponent<RigidBody2D>();
  body->gravityScale = 0;
  auto* cap = o->addComponent<CapsuleCollider2D>();
  cap->size = {0.4f, 1.4f};
  cap->offset = {-2, 0};
  auto* box = o->addComponent<BoxCollider2D>();
  box->size = {1, 1};
  box->offset = {2, 0};
  world().prepare();
  const float capsuleArea = 0.4f * 1.0f + std::numbers::pi_v<float> * 0.2f * 0.2f;
  const float x = (capsuleArea * -2 + 1.0f * 2) / (capsuleArea + 1);
  EXPECT_NEAR(body->worldCenterOfMass().x, x, 4e-3f);  // the flat ends weigh 0.3 % more
  // Counted once (as three pieces its end circles overlapped the box and weighed twice).
  EXPECT_GT(body->worldCenterOfMass().x, 0.6f);
}

TEST_F(CapsuleTest, ABallRestsOnTheRoundedSideAndRollsOffTheEnd) {
  GameObject* floor = engine_.createObject("floor");
  auto* pill = floor->addComponent<CapsuleCollider2D>();
  pill->size = {4, 0.6f};
  pill->direction = CapsuleDirection::Horizontal;
  struct Case {
    const char* what;
    float x;
    bool staysOn;
  };
  const Case cases[] = {{"on top", 0, true}, {"over the end circle's far side", 1.95f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* ball = engine_.createObject("ball");
    ball->setPosition({c.x, 1.5f, 0});
    auto* b = ball->addComponent<RigidBody2D>();
    ball->addComponent<CircleCollider2D>()->radius = 0.2f;
    for (int i = 0; i < 150; ++i) engine_.runFrame(0.02f);
    if (c.staysOn) {
      // On the side, 0.3 up, with Box2D's skin of a polygon between them.
      EXPECT_NEAR(ball->position().y, 0.3f + 0.2f + b2_polygonRadius, b2_linearSlop);
      EXPECT_NEAR(ball->position().x, c.x, 1e-3f);
    } else {
      EXPECT_LT(ball->position().y, -1.0f);
    }
    EXPECT_TRUE(b->box2dBody() != nullptr);
    engine_.destroy(ball);
    engine_.runFrame(0.02f);
  }
}

}  // namespace
}  // namespace rb
