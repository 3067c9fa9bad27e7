// The continuous phase: a fast body never passes through a thin one between two steps, it is
// swept only where Box2D would sweep it (a bullet against everything, any other body against
// what does not move), and a put-back leaves it touching what it struck, still moving.
#include <gtest/gtest.h>

#include <memory>

#include <box2d/box2d.h>

#include "engine/physics/ContinuousPhase.h"

namespace rb {
namespace {

constexpr float kStep = 0.02f;

struct Room {
  b2World world{b2Vec2(0, 0)};
  std::unique_ptr<ContinuousPhase> phase;
  b2Body* box(b2BodyType type, b2Vec2 at, b2Vec2 half, b2Vec2 velocity = {0, 0}, bool bullet = false) {
    b2BodyDef d;
    d.type = type;
    d.position = at;
    d.linearVelocity = velocity;
    d.bullet = bullet;
    b2Body* b = world.CreateBody(&d);
    b2PolygonShape s;
    s.SetAsBox(half.x, half.y);
    b->CreateFixture(&s, 1.0f);
    return b;
  }
  // Box2D's own continuous phase is off in both: without ours, only discrete collision is left.
  explicit Room(bool withPhase) {
    if (withPhase)
      phase = std::make_unique<ContinuousPhase>(world);
    else
      world.SetContinuousPhysics(false);
  }
  void step() {
    if (phase) phase->beforeStep();
    world.Step(kStep, 8, 3);
    if (phase) phase->afterStep();
  }
};

// A 0.2 m box sent along x at a 0.1 m plank standing at x = 2; the box starts at x = 0.
struct Shot {
  const char* name;
  b2BodyType plank;
  float plankSpeed;  // along x, toward the box when negative
  float speed;
  bool bullet;
  bool phase;
  bool passes;  // whether the box ends up beyond the plank
};

const Shot kShots[] = {
    {"fast box, wall, no phase: tunnels (what the phase is for)", b2_staticBody, 0, 60, false, false, true},
    {"fast box, wall", b2_staticBody, 0, 60, false, true, false},
    {"fast box, moving wall", b2_kinematicBody, -10, 60, false, true, false},
    {"fast bullet, free plank", b2_dynamicBody, 0, 60, true, true, false},
    {"fast bullet, plank coming at it", b2_dynamicBody, -15, 60, true, true, false},
    {"very fast bullet, free plank", b2_dynamicBody, 0, 200, true, true, false},
    // Box2D's rule: two moving bodies neither of them a bullet are not swept.
    {"fast box, free plank: not swept", b2_dynamicBody, 0, 60, false, true, true},
};

TEST(ContinuousPhase, AFastBodyStopsAtWhatItWouldPassThrough) {
  for (const Shot& s : kShots) {
    SCOPED_TRACE(s.name);
    Room room(s.phase);
    b2Body* plank = room.box(s.plank, {2, 0}, {0.05f, 1}, {s.plankSpeed, 0});
    b2Body* shot = room.box(b2_dynamicBody, {0, 0}, {0.1f, 0.1f}, {s.speed, 0}, s.bullet);
    bool touched = false, beyond = false;
    for (int i = 0; i < 20 && !beyond; ++i) {
      room.step();
      // Beyond: the box's near face past the plank's far face.
      beyond = shot->GetPosition().x - 0.1f > plank->GetPosition().x + 0.05f;
      for (b2ContactEdge* e = shot->GetContactList(); e; e = e->next)
        if (e->other == plank && e->contact->IsTouching()) touched = true;
    }
    EXPECT_EQ(beyond, s.passes);
    if (!s.passes) {
      EXPECT_TRUE(touched);
    }
  }
}

TEST(ContinuousPhase, APutBackLeavesTheBodyTouchingWhatItStruckAndStillMoving) {
  Room room(true);
  room.box(b2_staticBody, {2, 0}, {0.05f, 1});
  b2Body* shot = room.box(b2_dynamicBody, {0, 0}, {0.1f, 0.1f}, {60, 0});
  // The second step is the one in which it would go through: from x = 1.2 to 2.4.
  room.step();
  ASSERT_EQ(room.phase->putBacks(), 0);
  room.step();
  EXPECT_EQ(room.phase->putBacks(), 1);
  // Against the wall's near face (x = 1.95), within Box2D's skin of a few millimetres.
  EXPECT_NEAR(shot->GetPosition().x + 0.1f, 1.95f, 0.03f);
  // The contact, not the put-back, takes the speed away.
  EXPECT_FLOAT_EQ(shot->GetLinearVelocity().x, 60);
  room.step();
  EXPECT_LT(shot->GetLinearVelocity().x, 1);
  EXPECT_LT(shot->GetPosition().x + 0.1f, 1.95f + 0.03f);
}

struct Quiet {
  const char* name;
  b2Vec2 velocity;
  float spin;  // rad/s
};

// Nothing that cannot get through anything is swept: it moves less than half its thinnest shape
// in a step, or it rests on what it touches.
TEST(ContinuousPhase, ASlowBodyIsNotSwept) {
  for (const Quiet& q : {Quiet{"resting on the floor", {0, 0}, 0}, Quiet{"sliding slowly", {2, 0}, 0},
                         Quiet{"turning slowly", {0, 0}, 2}}) {
    SCOPED_TRACE(q.name);
    Room room(true);
    room.world.SetGravity({0, -10});
    room.box(b2_staticBody, {0, -1}, {10, 1});
    b2Body* b = room.box(b2_dynamicBody, {0, 0.1f}, {0.1f, 0.1f}, q.velocity);
    b->SetAngularVelocity(q.spin);
    int sweeps = 0;
    for (int i = 0; i < 10; ++i) {
      room.step();
      sweeps += room.phase->sweeps();
    }
    EXPECT_EQ(sweeps, 0);
  }
}

}  // namespace
}  // namespace rb
