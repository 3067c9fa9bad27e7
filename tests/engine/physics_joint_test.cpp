// Joints: a distance joint switched off and on (also onto a new holder in the same step), a
// hinge that holds two parts and frees them when removed, limits, and every order in which a
// joint and its bodies can be destroyed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody2D.h"

namespace rb {
namespace {

// Picks the weapon up with a new holder inside a physics step, as the game does.
class Picker : public Component {
  RB_COMPONENT(Picker)
public:
  // Handles rather than raw pointers, since they can tell when their object has been destroyed.
  Handle<DistanceJoint2D> joint;
  Handle<RigidBody2D> holder;
  bool armed = false;
  void fixedUpdate() override {
    if (!armed) return;
    // Cleared before acting, so the pick-up happens in a single step and is not repeated in later
    // ones.
    armed = false;
    // The holder is set before enabling, because enabling is what attaches the joint to a body.
    joint->connectedBody = holder;
    joint->setEnabled(true);
  }
};
RB_REGISTER(Picker) {}

class JointTest : public ::testing::Test {
protected:
  void SetUp() override {
    setLogEcho(false);
    takeLogLines();
  }
  PhysicsWorld& world() { return PhysicsWorld::of(engine_.activeScene()); }
  // A radius of 0.25 m keeps bodies placed a metre or more apart from touching, so only the joint
  // links them.
  RigidBody2D* body(const std::string& name, Vec2 pos, BodyType type = BodyType::Dynamic) {
    GameObject* o = engine_.createObject(name);
    o->setPosition(Vec3(pos));
    RigidBody2D* b = o->addComponent<RigidBody2D>();
    b->setBodyType(type);
    o->addComponent<CircleCollider2D>()->radius = 0.25f;
    return b;
  }
  DistanceJoint2D* rope(RigidBody2D* weapon, RigidBody2D* holder, float length) {
    auto* j = weapon->gameObject()->addComponent<DistanceJoint2D>();
    j->connectedBody = holder;
    j->distance = length;
    // The holder's anchor is left as it stands instead of being worked out from the pose, which
    // lets the tests compare the length with apart(), a distance between centres.
    j->autoConnectedAnchor = false;
    return j;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_.runFrame(0.02f);
  }
  // Depth is left out, since the joints act only in the x, y plane.
  static float apart(const RigidBody2D* a, const RigidBody2D* b) {
    return distance(a->gameObject()->position().xy(), b->gameObject()->position().xy());
  }
  Engine engine_{EngineConfig{"", 7}};
};

TEST_F(JointTest, DistanceJointSwitchedOffLetsGoAndSwitchedOnHoldsAgain) {
  struct Case {
    const char* name;
    bool newHolder;
    bool insideStep;  // enabled from a fixedUpdate rather than between frames
  };
  const Case cases[] = {{"same holder", false, false}, {"new holder", true, false}, {"new holder in a step", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RigidBody2D* first = body("first", {0, 10}, BodyType::Static);
    RigidBody2D* second = body("second", {30, 10}, BodyType::Static);
    RigidBody2D* weapon = body("weapon", {2, 10});
    DistanceJoint2D* j = rope(weapon, first, 2);
    // Two seconds for the weapon to swing from beside its holder; the length must hold whatever
    // its angle at the end.
    frames(100);
    EXPECT_TRUE(j->isHolding());
    EXPECT_NEAR(apart(weapon, first), 2.0f, 0.02f);

    j->setEnabled(false);
    EXPECT_FALSE(j->isHolding());
    // Checked without running a frame: disabling removes the Box2D joint immediately, not at the
    // next step.
    EXPECT_EQ(world().box2d().GetJointCount(), 0);
    frames(100);
    EXPECT_LT(weapon->gameObject()->position().y, 0.0f);  // flew free (hanging at 8, two seconds' fall)

    RigidBody2D* holder = c.newHolder ? second : first;
    // Placed exactly one rope length below the holder, so the joint starts at its proper length
    // and has nothing to correct.
    weapon->gameObject()->setPosition(Vec3(holder->gameObject()->position().xy() + Vec2{0, -2}));
    // Moving an object keeps its body's speed, and two seconds of falling would otherwise pull
    // hard on the new rope.
    weapon->setVelocity({0, 0});
    if (c.insideStep) {
      // The joint is switched on only when a step calls fixedUpdate(), so isHolding() cannot be
      // checked here as it is in the other branch.
      auto* p = weapon->gameObject()->addComponent<Picker>();
      p->joint = j;
      p->holder = holder;
      p->armed = true;
    } else {
      j->connectedBody = holder;
      j->setEnabled(true);
      EXPECT_TRUE(j->isHolding());
    }
    frames(100);
    EXPECT_TRUE(j->isHolding());
    // The connected body is Box2D's body A. Comparing it proves that the joint was made anew for
    // this holder and did not go back to the first one.
    EXPECT_EQ(j->box2dJoint()->GetBodyA(), holder->box2dBody());
    EXPECT_NEAR(apart(weapon, holder), 2.0f, 0.02f);
    // The next case uses the same three names, so the old objects must be gone before find() looks
    // for them again.
    for (const char* n : {"first", "second", "weapon"}) engine_.destroy(engine_.find(n));
    frames(1);
  }
}

TEST_F(JointTest, RopeOnlyKeepsTheMaximumDistance) {
  world().setGravity({0, 0});
  RigidBody2D* anchor = body("anchor", {0, 0}, BodyType::Static);
  RigidBody2D* weapon = body("weapon", {3, 0});
  DistanceJoint2D* j = rope(weapon, anchor, 3);
  j->maxDistanceOnly = true;
  // In 20 frames, or 0.4 s, the weapon travels about 2 m towards the anchor, from 3 m to about 1
  // m. A joint with a fixed length would have held it at 3.
  weapon->setVelocity({-5, 0});  // closer is allowed
  frames(20);
  EXPECT_LT(apart(weapon, anchor), 2.5f);
  weapon->gameObject()->setPosition({1, 0, 0});
  weapon->setVelocity({10, 0});  // further is not
  // Unchecked, 10 m/s for 1.2 s would carry it about 12 m; the rope must stop it at 3.
  frames(60);
  EXPECT_NEAR(apart(weapon, anchor), 3.0f, 0.05f);
}

TEST_F(JointTest, AutoDistanceIsMeasuredOnceFromTheSetUpPose) {
  RigidBody2D* anchor = body("anchor", {0, 10}, BodyType::Static);
  RigidBody2D* weapon = body("weapon", {0, 8.5f});
  auto* j = weapon->gameObject()->addComponent<DistanceJoint2D>();
  j->autoConnectedAnchor = false;
  j->autoDistance = true;
  // Must be set before the first frame, as that is when the distance is measured: 10 - 8.5 = 1.5.
  j->connectedBody = anchor;
  frames(1);
  EXPECT_NEAR(j->distance, 1.5f, 1e-5f);
  j->setEnabled(false);
  // Now 5 m from the anchor. Measuring again on enabling would store 5; keeping 1.5 means the
  // weapon is pulled back up.
  weapon->gameObject()->setPosition({0, 5, 0});
  j->setEnabled(true);
  frames(100);
  EXPECT_NEAR(j->distance, 1.5f, 1e-5f);
  EXPECT_NEAR(apart(weapon, anchor), 1.5f, 0.02f);
}

// The anchor is given in the arm's own space: (-0.5, 0) on an arm at (1, 10) is the world point
// (0.5, 10). The matching anchor on the torso is worked out by the joint, and with the torso at
// (0, 10) its x is 0.5.
TEST_F(JointTest, HingeHoldsTwoPartsAndRemovingItFreesThem) {
  RigidBody2D* torso = body("torso", {0, 10}, BodyType::Static);
  RigidBody2D* arm = body("arm", {1, 10});
  auto* hinge = arm->gameObject()->addComponent<HingeJoint2D>();
  hinge->anchor = {-0.5f, 0};  // the shoulder, half a metre along the arm
  hinge->connectedBody = torso;
  frames(100);
  // The arm swings down about the shoulder at (0.5, 10).
  const Vec2 shoulder = arm->gameObject()->transformPoint({-0.5f, 0, 0}).xy();
  EXPECT_NEAR(shoulder.x, 0.5f, 0.01f);
  EXPECT_NEAR(shoulder.y, 10.0f, 0.01f);
  EXPECT_NEAR(hinge->connectedAnchor.x, 0.5f, 1e-5f);  // measured in the torso's plane

  engine_.destroy(hinge);
  frames(1);
  EXPECT_EQ(world().box2d().GetJointCount(), 0);
  frames(50);
  // While hinged, the arm's centre can sink no lower than about 9.5, so a height below 6 shows
  // that it fell freely.
  EXPECT_LT(arm->gameObject()->position().y, 6.0f);
}

// The second case gives the limits in reverse order and expects the same range of -20 to 10, so
// the joint must accept them either way round. The third has no limits and checks that the arm can
// turn well past them.
TEST_F(JointTest, HingeLimitsBoundTheTurn) {
  struct Case {
    bool useLimits;
    float lower, upper;
  };
  const Case cases[] = {{true, -20, 10}, {true, 10, -20}, {false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.useLimits << " " << c.lower << ".." << c.upper);
    world().setGravity({0, 0});
    RigidBody2D* torso = body("torso", {0, 0}, BodyType::Static);
    RigidBody2D* arm = body("arm", {1, 0});
    auto* hinge = arm->gameObject()->addComponent<HingeJoint2D>();
    hinge->useLimits = c.useLimits;
    hinge->lowerAngle = c.lower;
    hinge->upperAngle = c.upper;
    // Puts the pivot at the centre of the torso, which is the world origin, so the arm's position
    // is also its direction from the pivot.
    hinge->anchor = {-1, 0};
    hinge->connectedBody = torso;
    // Pushed round the pivot, clockwise and then back: the turn stays between the limits.
    float lowest = 0, highest = 0;
    for (int i = 0; i < 60; ++i) {
      const Vec2 out = arm->gameObject()->position().xy();
      // A quarter turn of that direction: for an arm at (1, 0) it gives (0, -1), clockwise, in the
      // first half and (0, 1) in the second.
      const Vec2 tangent = i < 30 ? Vec2{out.y, -out.x} : Vec2{-out.y, out.x};
      // Pushed only at frames 0 and 30; in between the arm coasts, so a limit is not fought by
      // fresh speed.
      if (i % 30 == 0) arm->setVelocity(tangent * 3.0f);
      frames(1);
      // Sampled after each frame, so a brief overshoot counts too.
      lowest = std::min(lowest, hinge->jointAngle());
      highest = std::max(highest, hinge->jointAngle());
    }
    if (c.useLimits) {
      // Box2D lets a limit overshoot by about one step's travel (3.4 degrees here).
      EXPECT_NEAR(lowest, -20.0f, 4.5f);
      EXPECT_NEAR(highest, 10.0f, 4.5f);
    } else {
      // Without limits the first half alone turns the arm roughly 100 degrees clockwise.
      EXPECT_LT(lowest, -60.0f);
    }
    engine_.destroy(torso->gameObject());
    engine_.destroy(arm->gameObject());
    frames(1);
  }
}

// A Box2D joint cannot outlive either of its bodies, while the joint component can. Each case ends
// one side in a different order and expects the Box2D joint to be gone, with the component
// surviving unless it or its object was destroyed.
TEST_F(JointTest, AnyDestructionOrderLeavesNoJointBehind) {
  struct Case {
    const char* name;
    std::function<void(Engine&, RigidBody2D* own, RigidBody2D* other, HingeJoint2D* j)> act;
    bool jointComponentRemains;
  };
  const Case cases[] = {
      {"own body component first", [](Engine& e, RigidBody2D* own, RigidBody2D*, HingeJoint2D*) { e.destroy(own); }, true},
      {"connected object first", [](Engine& e, RigidBody2D*, RigidBody2D* other, HingeJoint2D*) { e.destroy(other->gameObject()); }, true},
      {"joint then bodies in one frame",
       [](Engine& e, RigidBody2D* own, RigidBody2D* other, HingeJoint2D* j) {
         e.destroy(j);
         e.destroy(own->gameObject());
         e.destroy(other->gameObject());
       },
       false},
      {"bodies then joint in one frame",
       [](Engine& e, RigidBody2D* own, RigidBody2D* other, HingeJoint2D* j) {
         e.destroy(other);
         e.destroy(own);
         e.destroy(j);
       },
       false},
      {"connected body disabled", [](Engine&, RigidBody2D*, RigidBody2D* other, HingeJoint2D*) { other->setEnabled(false); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RigidBody2D* other = body("other", {0, 0});
    RigidBody2D* own = body("own", {1, 0});
    auto* hinge = own->gameObject()->addComponent<HingeJoint2D>();
    hinge->connectedBody = other;
    // The plain pointer may dangle once the case has acted; the handle can still be asked whether
    // the component exists.
    Handle<HingeJoint2D> h = hinge;
    frames(2);
    // Without a working joint to begin with, the count of zero below would prove nothing.
    ASSERT_TRUE(hinge->isHolding());
    c.act(engine_, own, other, hinge);
    frames(3);
    EXPECT_EQ(world().box2d().GetJointCount(), 0);
    EXPECT_EQ(static_cast<bool>(h), c.jointComponentRemains);
    if (h) {
      EXPECT_FALSE(h->isHolding());
    }
    // Looked up by name, because some cases have already destroyed one or both objects.
    for (const char* n : {"other", "own"}) engine_.destroy(engine_.find(n));
    frames(1);
    // No body may remain either, not even from a case that only disabled its component.
    EXPECT_EQ(world().box2d().GetBodyCount(), 0);
  }
}

TEST_F(JointTest, AJointWithoutItsOwnBodySaysWhy) {
  GameObject* o = engine_.createObject("loose");
  // The object has no RigidBody2D, so the hinge has no body of its own to attach.
  auto* j = o->addComponent<HingeJoint2D>();
  frames(2);
  EXPECT_FALSE(j->isHolding());
  const std::vector<std::string> lines = takeLogLines();
  ASSERT_EQ(lines.size(), 1u);  // said once, not every step
  EXPECT_NE(lines[0].find("needs a RigidBody2D"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace rb
