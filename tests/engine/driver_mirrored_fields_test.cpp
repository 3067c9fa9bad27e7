// Fields that mirror Box2D (bodies, colliders, joints) written through the driver take effect at
// once, as the components' own setters do: Box2D holds the value before any further frame, game
// code reads it in the same frame, and a component that limits the speed in the next step works
// on the written velocity and is not overwritten by it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core_fixture.h"
#include "engine/core/Reflection.h"
#include "engine/driver/Driver.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/RigidBody2D.h"

namespace rb::test {
namespace {

// Game code: keeps the body's speed per axis within limit every physics step, and notes the
// velocity it found at its first step.
class SpeedLimit : public Component {
  RB_COMPONENT(SpeedLimit)
public:
  Handle<RigidBody2D> body;
  float limit = 2;
  Vec2 firstSeen;
  int steps = 0;
  void fixedUpdate() override {
    Vec2 v = body->getVelocity();
    if (steps++ == 0) firstSeen = v;
    v.x = std::clamp(v.x, -limit, limit);
    v.y = std::clamp(v.y, -limit, limit);
    body->setVelocity(v);
  }
};
RB_REGISTER(SpeedLimit) { t.field("body", &SpeedLimit::body).field("limit", &SpeedLimit::limit); }

const char* kScene = R"({"objects": [
  {"name": "Anchor", "position": [3, 0], "components": [
    {"type": "RigidBody2D", "bodyType": 2}, {"type": "CircleCollider2D", "radius": 0.5}]},
  {"name": "Body", "components": [
    {"type": "RigidBody2D", "gravityScale": 0}, {"type": "BoxCollider2D", "size": [1, 1]},
    {"type": "DistanceJoint2D", "connectedBody": {"ref": "Anchor"}, "distance": 3},
    {"type": "HingeJoint2D", "connectedBody": {"ref": "Anchor"}}]}]})";

constexpr float kStep = 0.02f;

class DriverMirroredFields : public EngineTest {
public:
  Json run(const Json& command) { return Json::parse(driver_.handleLine(command.dump())); }
  GameObject& body() { return *engine_.find("Body"); }
  GameObject& anchor() { return *engine_.find("Anchor"); }
  b2Body& box2dBody() { return *body().getComponent<RigidBody2D>()->box2dBody(); }

protected:
  Driver driver_{engine_, nullptr, kStep};
};

TEST_F(DriverMirroredFields, EveryMirroredFieldIsInBox2DRightAfterTheWrite) {
  struct Case {
    const char* object;
    const char* component;
    const char* field;
    Json value;
    std::function<float(DriverMirroredFields&)> box2d;  // what Box2D holds now
    float expected;
  };
  auto fixture = [](GameObject& o) -> b2Fixture& { return *o.getComponent<Collider2D>()->fixtures().front(); };
  const Case cases[] = {
      {"Body", "RigidBody2D", "velocity", {3, 1}, [](auto& t) { return t.box2dBody().GetLinearVelocity().x; }, 3},
      {"Body", "RigidBody2D", "angularVelocity", 90,
       [](auto& t) { return t.box2dBody().GetAngularVelocity(); }, static_cast<float>(M_PI / 2)},
      {"Body", "RigidBody2D", "mass", 4, [](auto& t) { return t.box2dBody().GetMass(); }, 4},
      {"Body", "RigidBody2D", "linearDrag", 0.7, [](auto& t) { return t.box2dBody().GetLinearDamping(); }, 0.7f},
      {"Body", "RigidBody2D", "gravityScale", 2, [](auto& t) { return t.box2dBody().GetGravityScale(); }, 2},
      {"Body", "RigidBody2D", "bodyType", 1,
       [](auto& t) { return static_cast<float>(t.box2dBody().GetType() == b2_kinematicBody); }, 1},
      {"Body", "RigidBody2D", "freezeRotation", true,
       [](auto& t) { return static_cast<float>(t.box2dBody().IsFixedRotation()); }, 1},
      {"Body", "RigidBody2D", "bullet", true, [](auto& t) { return static_cast<float>(t.box2dBody().IsBullet()); }, 1},
      {"Body", "BoxCollider2D", "size", {2, 2},
       [fixture](auto& t) {
         const b2AABB box = fixture(t.body()).GetAABB(0);
         return box.upperBound.x - box.lowerBound.x;
       },
       2 + 2 * b2_polygonRadius},
      {"Body", "BoxCollider2D", "friction", 0.9, [fixture](auto& t) { return fixture(t.body()).GetFriction(); }, 0.9f},
      {"Body", "BoxCollider2D", "isTrigger", true,
       [fixture](auto& t) { return static_cast<float>(fixture(t.body()).IsSensor()); }, 1},
      {"Anchor", "CircleCollider2D", "radius", 1.5,
       [fixture](auto& t) { return fixture(t.anchor()).GetShape()->m_radius; }, 1.5f},
      {"Body", "DistanceJoint2D", "distance", 2,
       [](auto& t) {
         auto* j = static_cast<b2DistanceJoint*>(t.body().template getComponent<DistanceJoint2D>()->box2dJoint());
         return j->GetLength();
       },
       2},
      {"Body", "HingeJoint2D", "useLimits", true,
       [](auto& t) {
         auto* j = static_cast<b2RevoluteJoint*>(t.body().template getComponent<HingeJoint2D>()->box2dJoint());
         return static_cast<float>(j->IsLimitEnabled());
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.component) + "." + c.field);
    load(kScene);
    run({{"cmd", "frames"}, {"n", 1}});  // bodies, shapes and joints made
    const float before = c.box2d(*this);
    ASSERT_NE(before, c.expected) << "the case must change something";
    const Json r = run({{"cmd", "set"}, {"object", c.object}, {"component", c.component}, {"field", c.field},
                        {"value", c.value}});
    ASSERT_EQ(r["ok"], true) << r;
    EXPECT_NEAR(c.box2d(*this), c.expected, 1e-5) << "no frame ran since the write";
  }
}

TEST_F(DriverMirroredFields, WrittenVelocityIsWhatGameCodeReadsAndASpeedLimitIsNotOverwritten) {
  load(kScene);
  SpeedLimit* limiter = body().addComponent<SpeedLimit>();
  limiter->body = body().getComponent<RigidBody2D>();
  limiter->limit = 2;
  run({{"cmd", "frames"}, {"n", 2}});
  ASSERT_EQ(limiter->steps, 2);

  Json r = run({{"cmd", "set"}, {"object", "Body"}, {"component", "RigidBody2D"}, {"field", "velocity"},
                {"value", {10, -6}}});
  ASSERT_EQ(r["ok"], true) << r;
  // The same frame: the driver's get, the component's own getter and Box2D agree.
  r = run({{"cmd", "call"}, {"object", "Body"}, {"component", "RigidBody2D"}, {"op", "velocity"}});
  EXPECT_EQ(r["result"], Json({10.0, -6.0, 0.0}));
  EXPECT_EQ(body().getComponent<RigidBody2D>()->getVelocity(), (Vec2{10, -6}));

  limiter->steps = 0;
  run({{"cmd", "frames"}, {"n", 1}});
  ASSERT_EQ(limiter->steps, 1);
  EXPECT_EQ(limiter->firstSeen, (Vec2{10, -6})) << "the next step's game code saw the written velocity";
  r = run({{"cmd", "get"}, {"object", "Body"}, {"component", "RigidBody2D"}, {"field", "velocity"}});
  // The joints pull a little; the limit holds and the written value did not come back.
  EXPECT_LE(std::fabs(r["value"][0].get<float>()), 2.0f + 0.5f) << r;
  EXPECT_LE(std::fabs(r["value"][1].get<float>()), 2.0f + 0.5f) << r;
}

}  // namespace
}  // namespace rb::test
