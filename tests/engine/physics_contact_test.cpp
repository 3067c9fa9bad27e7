// Contact begins: once per touching collider pair (a capsule has three fixtures) until they
// part, trigger entries, the layer matrix and the own-root rule, and callbacks that destroy,
// deactivate or re-steer things in the middle of the delivery.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/RigidBody2D.h"

namespace rb {
namespace {

struct Heard {
  std::string who;    // the hearing object
  std::string other;  // the other collider's object
  bool trigger;
  Vec2 relativeVelocity;
  size_t points;
};
std::vector<Heard>& heard() {
  static std::vector<Heard> h;
  return h;
}

// Run by whichever ear hears first, then cleared.
std::function<void()>& armed() {
  static std::function<void()> a;
  return a;
}

// Records what it hears and runs the armed action.
class ContactEar : public Component {
  RB_COMPONENT(ContactEar)
public:
  void onContactBegin(const Contact2D& c) override {
    heard().push_back({gameObject()->name, c.otherObject->name, false, c.relativeVelocity, c.points.size()});
    EXPECT_EQ(c.collider->gameObject()->root(), gameObject()->root());
    EXPECT_EQ(c.otherCollider->gameObject(), c.otherObject);
    fire();
  }
  void onTriggerEnter(Collider2D* other) override {
    heard().push_back({gameObject()->name, other->gameObject()->name, true, {}, 0});
    fire();
  }

private:
  static void fire() {
    if (!armed()) return;
    auto fn = std::move(armed());
    armed() = nullptr;
    fn();
  }
};
RB_REGISTER(ContactEar) {}

class ContactTest : public ::testing::Test {
protected:
  void SetUp() override {
    setLogEcho(false);
    takeLogLines();
    heard().clear();
  }
  PhysicsWorld& world() { return PhysicsWorld::of(engine_.activeScene()); }
  GameObject* floor() {
    GameObject* o = engine_.createObject("floor");
    o->addComponent<BoxCollider2D>()->size = {40, 1};
    o->addComponent<ContactEar>();
    return o;
  }
  RigidBody2D* dropped(const std::string& name, Vec2 pos, GameObject* parent = nullptr) {
    GameObject* o = engine_.createObject(name, parent);
    o->setPosition(Vec3(pos));
    RigidBody2D* b = o->addComponent<RigidBody2D>();
    o->addComponent<CircleCollider2D>()->radius = 0.5f;
    o->addComponent<ContactEar>();
    return b;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_.runFrame(0.02f);
  }
  std::vector<Heard> take() {
    std::vector<Heard> out;
    out.swap(heard());
    return out;
  }
  Engine engine_{EngineConfig{"", 7}};
};

TEST_F(ContactTest, ABeginIsHeardOncePerPairAndAgainAfterTheyPart) {
  floor();
  // A concave plank, held as triangles: lying flat, several of them land on the floor at once.
  GameObject* o = engine_.createObject("plank");
  o->setPosition({0, 2, 0});
  RigidBody2D* b = o->addComponent<RigidBody2D>();
  b->freezeRotation = true;
  auto* plank = o->addComponent<PolygonCollider2D>();
  plank->points = {{-1.5f, -0.3f}, {1.5f, -0.3f}, {1.5f, 0.3f}, {0, 0.1f}, {-1.5f, 0.3f}};
  o->addComponent<ContactEar>();
  frames(100);
  EXPECT_GE(plank->fixtureCount(), 2);
  std::vector<Heard> h = take();
  ASSERT_EQ(h.size(), 2u);
  if (h[0].who != "plank") std::swap(h[0], h[1]);
  EXPECT_EQ(h[0].who, "plank");
  EXPECT_EQ(h[0].other, "floor");
  EXPECT_EQ(h[1].who, "floor");
  EXPECT_EQ(world().touchingPairs(), 1u);
  int touchingFixtures = 0;
  for (b2ContactEdge* e = b->box2dBody()->GetContactList(); e; e = e->next) touchingFixtures += e->contact->IsTouching();
  EXPECT_GE(touchingFixtures, 2);
  // Falling 1.2 m: about 4.85 m/s when it touches. The plank sees the floor coming up at
  // it, the floor sees the plank coming down.
  EXPECT_NEAR(h[0].relativeVelocity.y, 4.85f, 0.3f);
  EXPECT_NEAR(h[1].relativeVelocity.y, -h[0].relativeVelocity.y, 1e-6f);
  EXPECT_GE(h[0].points, 1u);
  EXPECT_EQ(h[0].points, h[1].points);

  frames(50);  // resting: no more begins
  EXPECT_TRUE(take().empty());
  o->setPosition({0, 3, 0});
  frames(2);
  EXPECT_EQ(world().touchingPairs(), 0u);
  frames(100);
  EXPECT_EQ(take().size(), 2u);
}

TEST_F(ContactTest, ATriggerReportsAnEntryAndLetsTheBodyThrough) {
  GameObject* zone = engine_.createObject("zone");
  auto* box = zone->addComponent<BoxCollider2D>();
  box->size = {4, 1};
  box->isTrigger = true;
  zone->addComponent<ContactEar>();
  RigidBody2D* ball = dropped("ball", {0, 3});
  frames(100);
  const std::vector<Heard> h = take();
  ASSERT_EQ(h.size(), 2u);
  for (const Heard& x : h) EXPECT_TRUE(x.trigger);
  // Both sides hear it, in Box2D's order of the pair.
  EXPECT_NE(h[0].who, h[1].who);
  EXPECT_EQ(h[0].other, h[1].who);
  EXPECT_LT(ball->gameObject()->position().y, -5.0f);
}

TEST_F(ContactTest, LayersAndOwnRootDecideWhoTouches) {
  enum Root { SameRoot, OtherRoots };
  struct Case {
    const char* name;
    bool ignoreFighterPair;  // the settings say layer 1 ignores layer 1
    bool flagA, flagB;
    Root roots;
    bool touch;
  };
  const Case cases[] = {
      {"all on", false, false, false, SameRoot, true},
      {"layer pair off", true, false, false, OtherRoots, false},
      {"own parts", false, true, true, SameRoot, false},
      {"two fighters", false, true, true, OtherRoots, true},
      {"one part unflagged", false, true, false, SameRoot, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsSettings s;
    if (c.ignoreFighterPair) s.setCollides(1, 1, false);
    world().setSettings(s);
    world().setGravity({0, 0});
    GameObject* rootA = engine_.createObject("A");
    GameObject* rootB = c.roots == SameRoot ? rootA : engine_.createObject("B");
    RigidBody2D* a = dropped("a", {0, 0}, rootA);
    RigidBody2D* b = dropped("b", {3, 0}, rootB);
    a->ignoreOwnRoot = c.flagA;
    b->ignoreOwnRoot = c.flagB;
    a->gameObject()->layer = b->gameObject()->layer = 1;
    a->setVelocity({2, 0});
    frames(60);
    EXPECT_EQ(!take().empty(), c.touch);
    EXPECT_EQ(b->gameObject()->position().x > 3.1f, c.touch);  // pushed along, or passed through
    engine_.destroy(rootA);
    engine_.destroy(rootB);
    frames(1);
  }
}

TEST_F(ContactTest, TurningTheOwnRootFlagOnPartsThatTouchSeparatesThem) {
  world().setGravity({0, 0});
  GameObject* fighter = engine_.createObject("fighter");
  RigidBody2D* a = dropped("a", {0, 0}, fighter);
  RigidBody2D* b = dropped("b", {0.9f, 0}, fighter);
  frames(5);
  EXPECT_EQ(world().touchingPairs(), 1u);
  a->ignoreOwnRoot = b->ignoreOwnRoot = true;  // through the fields, as scene data would
  frames(2);
  EXPECT_EQ(world().touchingPairs(), 0u);
}

TEST_F(ContactTest, CallbacksMayDestroyDeactivateOrSteerDuringTheDelivery) {
  // The first of the two to hear the landing acts; the other hears it only if it still can.
  auto ball = [] { return engine().find("ball"); };
  auto ground = [] { return engine().find("floor"); };
  struct Case {
    const char* name;
    std::function<void()> act;
    size_t expectHeard;
    bool ballRemains;
    bool ballActive;
    bool ballUp;  // above the floor afterwards (bounced, or hangs from the rope)
  };
  const Case cases[] = {
      {"destroy the ball", [&] { engine().destroy(ball()); }, 2, false, false, false},
      {"deactivate the ball", [&] { ball()->setActive(false); }, 1, true, false, false},
      {"deactivate the floor", [&] { ground()->setActive(false); }, 1, true, true, false},
      {"destroy the floor", [&] { engine().destroy(ground()); }, 2, true, true, false},
      {"bounce up", [&] { ball()->getComponent<RigidBody2D>()->setVelocity({0, 20}); }, 2, true, true, true},
      {"hang on a rope", [&] { ball()->getComponent<DistanceJoint2D>()->setEnabled(true); }, 2, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    floor();
    RigidBody2D* b = dropped("ball", {0, 1.05f});
    auto* rope = b->gameObject()->addComponent<DistanceJoint2D>();
    rope->distance = 0.5f;
    rope->autoConnectedAnchor = false;
    rope->connectedAnchor = {0, 5};  // in the world
    frames(1);
    rope->setEnabled(false);
    armed() = c.act;
    Handle<GameObject> hb = b->gameObject();
    for (int frame = 0; heard().empty() && frame < 50; ++frame) frames(1);
    EXPECT_EQ(take().size(), c.expectHeard);
    frames(40);
    EXPECT_EQ(static_cast<bool>(hb), c.ballRemains);
    if (hb) {
      EXPECT_EQ(hb->activeInHierarchy(), c.ballActive);
      if (c.ballActive) {
        EXPECT_EQ(hb->position().y > 1.5f, c.ballUp) << hb->position().y;
      }
    }
    take();
    armed() = nullptr;
    for (size_t i = 0; i < engine_.activeScene().rootCount(); ++i) engine_.destroy(engine_.activeScene().root(i));
    frames(1);
    EXPECT_EQ(world().touchingPairs(), 0u);
    EXPECT_EQ(world().box2d().GetJointCount(), 0);
  }
}

}  // namespace
}  // namespace rb
