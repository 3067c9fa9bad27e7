// RigidBody2D: mass and inertia set directly, drag, body types, velocity writes from every
// path, and the pose written back to objects (also under a parent).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody2D.h"

namespace rb {
namespace {

// Sets the velocity of its object's body from update(), as a fighter's controls do.
class FrameSteer : public Component {
  RB_COMPONENT(FrameSteer)
public:
  // Written again on each update, so it replaces whatever speed the physics left in the body.
  Vec2 target;
  // The object must carry a RigidBody2D, since the lookup result is used directly.
  void update() override { gameObject()->getComponent<RigidBody2D>()->setVelocity(target); }
};
RB_REGISTER(FrameSteer) { t.field("target", &FrameSteer::target); }

// Writes a field by name the way the automation driver's "set" does.
void setField(Component& c, const std::string& name, const Json& value) {
  // Turns a load error into a test failure. References to other objects are dropped by
  // resolveLater(), so setField() suits plain values only.
  struct Loader : FieldLoader {
    void fail(const std::string& path, const std::string& what) override { ADD_FAILURE() << path << ": " << what; }
    void resolveLater(const Json&, const std::string&, const TypeInfo*, std::function<void(Object*)>) override {}
  } loader;
  const FieldInfo* f = c.typeInfo().field(name);
  // ASSERT leaves only this helper, not the calling test, which goes on with the field unwritten.
  ASSERT_NE(f, nullptr) << name;
  f->load(c.typeInfo().self(&c), value, "", loader);
}

class BodyTest : public ::testing::Test {
protected:
  void SetUp() override {
    setLogEcho(false);
    // Drains lines logged earlier, so a test that counts messages sees only its own.
    takeLogLines();
  }
  PhysicsWorld& world() { return PhysicsWorld::of(engine_.activeScene()); }
  // The object is placed before it gets its body. Position is in world space, even when a parent
  // is given.
  RigidBody2D* boxBody(const std::string& name, Vec2 pos, Vec2 size = {1, 1}, GameObject* parent = nullptr) {
    GameObject* o = engine_.createObject(name, parent);
    o->setPosition(Vec3(pos));
    RigidBody2D* b = o->addComponent<RigidBody2D>();
    o->addComponent<BoxCollider2D>()->size = size;
    return b;
  }
  // The tests count one physics step of 0.02 s per frame, so 50 frames are one second.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_.runFrame(0.02f);
  }
  Engine engine_{EngineConfig{"", 7}};
};

// The impulse of 4 should give 2, 8 and 1 m/s for masses 2, 0.5 and 4. None of the masses is 1, so
// a write that had no effect would show.
TEST_F(BodyTest, MassSetDirectlyDecidesTheResponseToAnImpulse) {
  // A 1 x 1 box of density 1 would weigh 1 kg by Box2D's own reckoning.
  struct Case {
    const char* name;
    float mass;
    std::function<void(RigidBody2D&, float)> write;
  };
  const Case cases[] = {
      {"setter", 2.0f, [](RigidBody2D& b, float m) { b.setMass(m); }},
      {"field", 0.5f, [](RigidBody2D& b, float m) { b.mass = m; }},
      {"reflection", 4.0f, [](RigidBody2D& b, float m) { setField(b, "mass", m); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world().setGravity({0, 0});
    RigidBody2D* b = boxBody(c.name, {0, 0});
    // Runs a step first, so the mass changes on a body that is already being simulated.
    frames(1);
    c.write(*b, c.mass);
    b->addImpulse({4, 0});
    // Checked before another frame runs: a mass written straight to the field must already count
    // when the impulse is applied.
    EXPECT_NEAR(b->getVelocity().x, 4.0f / c.mass, 1e-4f);
    EXPECT_NEAR(b->box2dBody()->GetMass(), c.mass, 1e-5f);
    frames(1);
    EXPECT_NEAR(b->velocity.x, 4.0f / c.mass, 1e-4f);  // the field mirrors the body
    engine_.destroy(b->gameObject());
    // Destruction is completed by a frame; without it the next case's box would start on top of
    // this one.
    frames(1);
  }
}

// Setting the mass must rescale the inertia and leave the centre where the collider puts it. For
// the offset bar, 0.5 * (4 + 0.25) / 12 is about 0.177 about its centre, and 0.5 * 1 for the
// offset brings it to 0.677.
TEST_F(BodyTest, MassKeepsTheShapesCentreAndScalesInertia) {
  struct Case {
    const char* name;
    Vec2 offset;
    Vec2 size;
    float mass;
  };
  const Case cases[] = {
      {"centred square", {0, 0}, {1, 1}, 3},
      {"offset bar", {1, 0}, {2, 0.5f}, 0.5f},
      {"heavy offset", {0, -2}, {1, 1}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* o = engine_.createObject(c.name);
    RigidBody2D* b = o->addComponent<RigidBody2D>();
    auto* box = o->addComponent<BoxCollider2D>();
    box->size = c.size;
    box->offset = c.offset;
    // Set before the first frame, so the value must survive the body and its shape being set up.
    b->setMass(c.mass);
    frames(1);
    const b2Body* body = b->box2dBody();
    EXPECT_NEAR(body->GetLocalCenter().x, c.offset.x, 1e-5f);
    EXPECT_NEAR(body->GetLocalCenter().y, c.offset.y, 1e-5f);
    // A solid box about its centre: m (w^2 + h^2) / 12; Box2D reports it about the origin.
    const float aboutCentre = c.mass * (c.size.x * c.size.x + c.size.y * c.size.y) / 12.0f;
    EXPECT_NEAR(body->GetInertia(), aboutCentre + c.mass * c.offset.sqrLength(), 1e-3f);
    engine_.destroy(o);
    frames(1);
  }
}

TEST_F(BodyTest, DragSlowsABodyAsBox2DDampingDoes) {
  struct Case {
    float linearDrag;
    float angularDrag;
  };
  const Case cases[] = {{0, 0}, {1, 0.5f}, {5, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "drag " << c.linearDrag << ", " << c.angularDrag);
    // Without gravity, drag is the only thing that changes the speed.
    world().setGravity({0, 0});
    RigidBody2D* b = boxBody("b", {0, 0});
    b->linearDrag = c.linearDrag;
    b->angularDrag = c.angularDrag;
    b->setVelocity({10, 0});
    b->setAngularVelocity(90);
    const int steps = 50;
    frames(steps);
    // Each step multiplies the speed by 1 / (1 + h c).
    const float linear = 10.0f * std::pow(1.0f / (1.0f + 0.02f * c.linearDrag), steps);
    const float angular = 90.0f * std::pow(1.0f / (1.0f + 0.02f * c.angularDrag), steps);
    EXPECT_NEAR(b->velocity.x, linear, 1e-3f * 10);
    EXPECT_NEAR(b->angularVelocity, angular, 1e-3f * 90);
    engine_.destroy(b->gameObject());
    frames(1);
  }
}

// Gravity stays on here. A dynamic body drops about 5 m in the second, from 10 to about 5, which
// is well below the bound of 6. A kinematic one keeps its velocity but ignores gravity, and a
// static one ignores both.
TEST_F(BodyTest, BodyTypesFallGlideOrStay) {
  struct Case {
    BodyType type;
    float expectedX;  // after one second at 2 m/s
    bool falls;
  };
  const Case cases[] = {{BodyType::Dynamic, 2, true}, {BodyType::Kinematic, 2, false}, {BodyType::Static, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    RigidBody2D* b = boxBody("b", {0, 10});
    b->setBodyType(c.type);
    b->setVelocity({2, 0});
    frames(50);
    const Vec3 p = b->gameObject()->position();
    EXPECT_NEAR(p.x, c.expectedX, 1e-3f);
    if (c.falls) {
      EXPECT_LT(p.y, 6.0f);
    } else {
      EXPECT_NEAR(p.y, 10.0f, 1e-4f);
    }
    engine_.destroy(b->gameObject());
    frames(1);
  }
}

TEST_F(BodyTest, VelocityWrittenByEveryPathTakesEffect) {
  world().setGravity({0, 0});
  // From update(): the body moves at that speed over the next steps.
  RigidBody2D* steered = boxBody("steered", {0, 0});
  steered->gameObject()->addComponent<FrameSteer>()->target = {3, -1};
  // Through the field only (the driver's "set"): applied before the next step.
  RigidBody2D* byField = boxBody("field", {10, 0});
  // Lets both bodies take a step before the field write, so that write must reach a body already
  // in motion.
  frames(1);
  setField(*byField, "velocity", Json::array({0, 2}));
  frames(25);
  // The steered body has had 26 frames, not 25, and may reach 1.56; the tolerance leaves room for
  // that extra step.
  EXPECT_NEAR(steered->gameObject()->position().x, 3.0f * 0.5f, 0.07f);
  EXPECT_NEAR(steered->gameObject()->position().y, -0.5f, 0.03f);
  // This bound is much tighter than one step's travel of 0.04 m, so the write must count from the
  // first of the 25 steps.
  EXPECT_NEAR(byField->gameObject()->position().y, 1.0f, 1e-3f);
  EXPECT_EQ(byField->getVelocity(), (Vec2{0, 2}));
}

TEST_F(BodyTest, FieldsMirrorAFallingBody) {
  RigidBody2D* b = boxBody("b", {0, 100});
  frames(50);
  EXPECT_NEAR(b->velocity.y, -9.81f, 0.05f);
  EXPECT_NEAR(b->velocity.y, b->getVelocity().y, 1e-6f);
  // Free fall on the semi-implicit integrator: y drops by g h^2 n (n + 1) / 2.
  EXPECT_NEAR(b->gameObject()->position().y, 100 - 9.81f * 0.0004f * 50 * 51 / 2, 1e-3f);
}

// The body moves in world space while the object stores a pose relative to its parent. The child
// starts 2 m above the parent, which is (1, 0) in the parent's turned and doubled space. The
// write-back must convert between the two, or one second at 1 m/s would not end at x = 6.
TEST_F(BodyTest, PoseIsWrittenBackUnderATurnedScaledParentKeepingZAndScale) {
  world().setGravity({0, 0});
  GameObject* parent = engine_.createObject("parent");
  parent->setPosition({5, 5, 3});
  parent->setRotation(Quat::euler(0, 0, 90));
  parent->setLocalScale({2, 2, 1});
  RigidBody2D* b = boxBody("child", {5, 7}, {1, 1}, parent);
  // Half scale cancels the parent's double scale, which is why the world scale is expected to be
  // 1.
  b->gameObject()->setLocalScale({0.5f, 0.5f, 1});
  // Gives the child a depth of its own; the physics knows only x and y and must leave z alone.
  b->gameObject()->setPosition({5, 7, -4});
  // With no drag, 45 degrees per second for one second is a full 45 degree turn.
  b->angularDrag = 0;
  b->setVelocity({1, 0});
  b->setAngularVelocity(45);
  frames(50);
  const GameObject& o = *b->gameObject();
  EXPECT_NEAR(o.position().x, 6.0f, 1e-3f);
  EXPECT_NEAR(o.position().y, 7.0f, 1e-3f);
  EXPECT_NEAR(o.position().z, -4.0f, 1e-4f);
  EXPECT_NEAR(o.eulerAngles().z, 90.0f + 45.0f, 0.05f);  // the parent's turn plus its own
  EXPECT_NEAR(o.lossyScale().x, 1.0f, 1e-5f);
  // The parent (no body) is untouched.
  EXPECT_EQ(parent->position(), (Vec3{5, 5, 3}));
}

TEST_F(BodyTest, AnObjectMovedByCodeTakesItsBodyAlong) {
  RigidBody2D* b = boxBody("b", {0, 0});
  b->setVelocity({0, -3});
  frames(5);
  // Only the object is moved here; the next step must carry its body to the new pose before
  // simulating.
  b->gameObject()->setPosition({20, 30, 0});
  b->gameObject()->setRotation(Quat::euler(0, 0, 30));
  frames(1);
  const b2Body* body = b->box2dBody();
  EXPECT_NEAR(body->GetPosition().x, 20.0f, 1e-4f);
  EXPECT_LT(body->GetPosition().y, 30.0f);  // it kept falling from the new place
  // After six steps of gravity the speed is about -4.18 m/s, so this one step lowers the body by
  // roughly 0.08 m.
  EXPECT_GT(body->GetPosition().y, 29.8f);
  EXPECT_NEAR(body->GetAngle() * kRadToDeg, 30.0f, 1e-3f);
  EXPECT_LT(b->velocity.y, -3.0f);  // teleporting keeps the speed
}

TEST_F(BodyTest, BadValuesAreRefusedWithAMessage) {
  RigidBody2D* b = boxBody("b", {0, 0});
  b->setMass(2);
  // The setter rejects this at once and keeps the earlier 2, both in the field and in the Box2D
  // body.
  b->setMass(-1);
  EXPECT_EQ(b->mass, 2.0f);
  EXPECT_NEAR(b->box2dBody()->GetMass(), 2.0f, 1e-6f);
  // A plain field write cannot be refused on the spot; the bad type is caught during the next
  // frame and the field returns to Dynamic.
  b->bodyType = static_cast<BodyType>(7);
  frames(1);
  EXPECT_EQ(b->bodyType, BodyType::Dynamic);
  const std::vector<std::string> lines = takeLogLines();
  // One line per bad value, in the order they were written; line access below needs both.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("mass must be a positive number"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("bodyType 7"), std::string::npos) << lines[1];
}

}  // namespace
}  // namespace rb
