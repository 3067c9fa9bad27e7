// Lifetime: deactivating and reactivating parts of a fighter, scene data with references,
// scene unloads, objects kept across loads and an engine shut down with everything running.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody2D.h"

namespace rb {
namespace {

// A fighter with a torso, an arm hinged to it and a fist collider under the arm.
const char* kFighterScene = R"({"objects": [
  {"name": "Floor", "position": [0, -1], "components": [{"type": "BoxCollider2D", "size": [40, 1]}]},
  {"name": "Fighter", "children": [
    {"name": "_BodyMain", "position": [0, 2], "components": [
      {"type": "RigidBody2D", "mass": 2, "ignoreOwnRoot": true, "velocity": [1, 0]},
      {"type": "BoxCollider2D", "size": [0.6, 1.2]}]},
    {"name": "HAND", "children": [
      {"name": "Arm", "position": [0.8, 2.4], "components": [
        {"type": "RigidBody2D", "mass": 0.5, "ignoreOwnRoot": true},
        {"type": "CapsuleCollider2D", "size": [0.8, 0.2], "direction": 1},
        {"type": "HingeJoint2D", "connectedBody": {"ref": "Fighter/_BodyMain"}, "anchor": [-0.4, 0],
         "useLimits": true, "lowerAngle": -90, "upperAngle": 90}],
       "children": [{"name": "Fist", "position": [0.5, 0], "components": [
         {"type": "CircleCollider2D", "radius": 0.15}]}]}]}]}
]})";

// GoogleTest builds a new fixture for each test, so every test starts with its own engine and no
// scene loaded.
class LifetimeTest : public ::testing::Test {
protected:
  void SetUp() override {
    setLogEcho(false);
    // Drains lines left from before, so a later check for an empty log speaks only of this test.
    takeLogLines();
  }
  void load(const char* json) {
    std::string error;
    // ASSERT_TRUE returns from load() alone: after a failed load the calling test goes on, with
    // the failure recorded.
    ASSERT_TRUE(engine_.loadSceneFromJson("Test", json, &error)) << error;
  }
  // Looked up afresh at each call, because a scene load tears down the world; a reference kept
  // across load() would dangle.
  b2World& box2d() { return PhysicsWorld::of(engine_.activeScene()).box2d(); }
  int fixtures() {
    int n = 0;
    for (b2Body* b = box2d().GetBodyList(); b; b = b->GetNext())
      for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
    return n;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_.runFrame(0.02f);
  }
  Engine engine_{EngineConfig{"", 7}};
};

TEST_F(LifetimeTest, SceneDataBuildsTheFighter) {
  load(kFighterScene);
  // Read before any frame has run: the velocity from the scene data must be there already.
  EXPECT_EQ(engine_.find("_BodyMain")->getComponent<RigidBody2D>()->getVelocity(), (Vec2{1, 0}));
  frames(1);
  // Floor, torso, arm; floor box, torso box, capsule (one rounded polygon), fist.
  EXPECT_EQ(box2d().GetBodyCount(), 3);
  EXPECT_EQ(fixtures(), 4);
  EXPECT_EQ(box2d().GetJointCount(), 1);
  auto* arm = engine_.find("Arm")->getComponent<RigidBody2D>();
  // The arm's body carries two fixtures, capsule and fist, and its mass of 0.5 covers both
  // together.
  EXPECT_NEAR(arm->box2dBody()->GetMass(), 0.5f, 1e-6f);
  // The fist has no RigidBody2D of its own, so its collider belongs to the body of its parent.
  EXPECT_EQ(engine_.find("Fist")->getComponent<CircleCollider2D>()->attachedBody(), arm);
  EXPECT_TRUE(takeLogLines().empty());
}

TEST_F(LifetimeTest, DeactivatingAndReactivatingTakesPartsOutAndBack) {
  struct Case {
    const char* name;
    // Called with false, then with true, on the same scene. root(1) is the fighter, since the
    // floor comes first in the scene data.
    std::function<void(Engine&, bool on)> toggle;
    // The floor counts in each row. With the whole fighter off it is all that remains: 1 body, 1
    // fixture. The hinge needs both its bodies, so losing either one leaves 0 joints.
    int bodiesWhileOff, fixturesWhileOff, jointsWhileOff;
  };
  const Case cases[] = {
      {"whole fighter", [](Engine& e, bool on) { e.activeScene().root(1)->setActive(on); }, 1, 1, 0},
      {"the arm", [](Engine& e, bool on) { e.activeScene().root(1)->findChild("HAND/Arm")->setActive(on); }, 2, 2, 0},
      {"the hand group", [](Engine& e, bool on) { e.activeScene().root(1)->findChild("HAND")->setActive(on); }, 2, 2, 0},
      // The arm's capsule and the fist stay, each held by a static body of its own.
      {"the arm's body only",
       [](Engine& e, bool on) {
         e.activeScene().root(1)->findChild("HAND/Arm")->getComponent<RigidBody2D>()->setEnabled(on);
       },
       4, 4, 0},
      {"the torso's body only",
       [](Engine& e, bool on) {
         e.activeScene().root(1)->findChild("_BodyMain")->getComponent<RigidBody2D>()->setEnabled(on);
       },
       3, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case loads the scene anew, so what one toggle did to the poses cannot reach the next.
    load(kFighterScene);
    frames(10);
    GameObject* arm = engine_.find("Arm");
    const Vec3 armAt = arm->position();
    c.toggle(engine_, false);
    frames(1);
    EXPECT_EQ(box2d().GetBodyCount(), c.bodiesWhileOff);
    EXPECT_EQ(fixtures(), c.fixturesWhileOff);
    EXPECT_EQ(box2d().GetJointCount(), c.jointsWhileOff);
    c.toggle(engine_, true);
    frames(1);
    EXPECT_EQ(box2d().GetBodyCount(), 3);
    EXPECT_EQ(fixtures(), 4);
    EXPECT_EQ(box2d().GetJointCount(), 1);
    // The arm must come back where it was, give or take two frames of motion.
    EXPECT_NEAR(arm->position().x, armAt.x, 0.2f);
    frames(50);
    // Still pinned at the shoulder.
    const Vec2 shoulder = arm->transformPoint({-0.4f, 0, 0}).xy();
    // The same point seen from the torso: the arm starts at (0.8, 2.4), so its anchor at -0.4 is
    // at (0.4, 2.4), which is (0.4, 0.4) from the torso at (0, 2).
    const Vec2 torsoSide = engine_.find("_BodyMain")->transformPoint({0.4f, 0.4f, 0}).xy();
    EXPECT_LT(distance(shoulder, torsoSide), 0.05f);
  }
}

TEST_F(LifetimeTest, ShapeFieldsWrittenLaterAreApplied) {
  load(kFighterScene);
  frames(1);
  auto* floorBox = engine_.find("Floor")->getComponent<BoxCollider2D>();
  // Plain field writes with no call to announce them; the next frame has to pick them up. The box
  // now spans x from 29 to 31, so 30.9 is just inside.
  floorBox->size = {2, 1};
  floorBox->offset = {30, 0};
  floorBox->friction = 0.9f;
  frames(1);
  EXPECT_FALSE(floorBox->overlapPoint({0, -1}));
  EXPECT_TRUE(floorBox->overlapPoint({30.9f, -1}));
  EXPECT_FLOAT_EQ(floorBox->fixtures()[0]->GetFriction(), 0.9f);
  frames(100);
  // On the old floor the torso could not sink below its top at y = -0.5.
  EXPECT_LT(engine_.find("_BodyMain")->position().y, -5.0f);  // the floor moved away
}

TEST_F(LifetimeTest, SceneLoadsTearTheWorldDownAndKeptObjectsCarryOn) {
  load(kFighterScene);
  GameObject* ball = engine_.createObject("ball");
  // Far beyond the floor's end at x = 20, so the ball falls freely in whichever scene is loaded.
  ball->setPosition({50, 100, 0});
  ball->addComponent<RigidBody2D>();
  ball->addComponent<CircleCollider2D>();
  frames(10);
  engine_.keepAcrossLoads(ball);
  frames(10);  // still in the world it was made in
  const float before = ball->position().y;
  EXPECT_LT(before, 100.0f);
  load(R"({"objects": [{"name": "Empty"}]})");
  // The new scene holds nothing physical and so has no world. findExtension can answer null, which
  // PhysicsWorld::of, returning a reference, cannot.
  EXPECT_EQ(engine_.activeScene().findExtension<PhysicsWorld>(), nullptr);
  PhysicsWorld* kept = engine_.persistentScene().findExtension<PhysicsWorld>();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->box2d().GetBodyCount(), 1);
  frames(10);
  // The bounds show that the speed is kept too. After 0.4 s of falling the ball does about 3.9
  // m/s, so the next 0.2 s take it about 1 m down; restarted from rest it would fall only 0.2 m.
  EXPECT_LT(ball->position().y, before - 0.5f);  // falling on, without a jump
  EXPECT_GT(ball->position().y, before - 2.0f);
  load(kFighterScene);
  frames(5);
  engine_.destroy(ball);
  frames(1);
  // The pointer outlives the second load because this world belongs to the persistent scene. The
  // frame before lets the destruction reach the world before its bodies are counted.
  EXPECT_EQ(kept->box2d().GetBodyCount(), 0);
}

TEST_F(LifetimeTest, AnEngineShutDownWithEverythingRunning) {
  // Bodies, joints, contacts and a trigger alive at the end: torn down without a dangling
  // pointer (the sanitizer build checks this).
  auto e = std::make_unique<Engine>(EngineConfig{"", 9});
  std::string error;
  ASSERT_TRUE(e->loadSceneFromJson("Fight", kFighterScene, &error)) << error;
  GameObject* zone = e->createObject("zone");
  auto* trigger = zone->addComponent<BoxCollider2D>();
  trigger->isTrigger = true;
  trigger->size = {10, 10};
  for (int i = 0; i < 30; ++i) e->runFrame(0.02f);
  // Makes sure contacts really are alive at this moment; without them the shutdown would prove
  // less.
  EXPECT_GT(PhysicsWorld::of(e->activeScene()).touchingPairs(), 0u);
  // Nothing is destroyed or unloaded first, so the engine has to take it all down itself. From
  // here on zone and trigger point to nothing.
  e.reset();
  // The fixture's own engine_ still exists here, so hasEngine() does not tell whether any Engine
  // object is alive.
  EXPECT_FALSE(hasEngine());
}

}  // namespace
}  // namespace rb
