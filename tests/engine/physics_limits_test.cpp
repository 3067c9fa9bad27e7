// Numbers Box2D cannot hold (astronomical sizes, speeds whose square overflows) are refused at
// the physics fields and operations, naming the field and keeping the old value, so the next
// physics step runs instead of aborting the game; scene data with them fails to load.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "engine/driver/Driver.h"

namespace rb::test {
namespace {

// Between them the objects carry the body, collider and joint types whose fields the cases below
// write.
const char* kScene = R"({"objects": [
  {"name": "Floor", "position": [0, -3], "components": [{"type": "BoxCollider2D", "size": [20, 1]}]},
  {"name": "Ball", "position": [0, 2], "components": [
    {"type": "RigidBody2D"}, {"type": "CircleCollider2D", "radius": 0.5}]},
  {"name": "Pill", "position": [3, 2], "components": [
    {"type": "RigidBody2D"}, {"type": "CapsuleCollider2D", "size": [0.5, 1.5]}]},
  {"name": "Arm", "position": [-3, 2], "components": [
    {"type": "RigidBody2D"}, {"type": "BoxCollider2D"},
    {"type": "HingeJoint2D", "connectedBody": {"ref": "Ball"}},
    {"type": "DistanceJoint2D", "connectedBody": {"ref": "Pill"}, "distance": 2}]}
]})";

// Commands and answers pass through the driver as JSON text, so the tests cover parsing, the range
// check and the wording of the error together. Field values are read back the same way.
class PhysicsLimits : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    load(kScene);
  }
  Json run(const Json& command) { return Json::parse(driver_.handleLine(command.dump())); }
  Json get(const char* object, const char* component, const char* field) {
    return run({{"cmd", "get"}, {"object", object}, {"component", component}, {"field", field}})["value"];
  }
  Json set(const char* object, const char* component, const char* field, const Json& value) {
    return run({{"cmd", "set"}, {"object", object}, {"component", component}, {"field", field}, {"value", value}});
  }
  // The physics keeps stepping: a Box2D assertion would abort the whole test run here.
  void stepsOn() {
    // Run after each refused write: a bad number that had slipped into Box2D would show up here,
    // in the step, and not in the write itself.
    const Json r = run({{"cmd", "frames"}, {"n", 3}});
    EXPECT_EQ(r["ok"], true) << r;
  }
  // engine_ belongs to the base class and is therefore built before this member that refers to it.
  Driver driver_{engine_, nullptr, 1.0f / 60};
};

// One write that must fail. The range is the piece of the message that differs per field; each
// test wraps its own wording around it.
struct FieldCase {
  const char* object;
  const char* component;
  const char* field;
  Json value;
  const char* range;
};

TEST_F(PhysicsLimits, OutOfRangeFieldWritesAreRefusedNamingTheFieldAndKeepingTheOldValue) {
  // A round bracket shuts out the end value and a square one lets it in: a size of 0 is refused,
  // while a density or drag may be 0. One bad number spoils a pair, as in offset (0, 1e30).
  const FieldCase cases[] = {
      {"Floor", "BoxCollider2D", "size", {1e38, 1}, "within (0, 10000]"},
      {"Floor", "BoxCollider2D", "size", {1e19, 2e9}, "within (0, 10000]"},
      {"Floor", "BoxCollider2D", "size", {0, 1}, "within (0, 10000]"},
      {"Floor", "BoxCollider2D", "size", {-1, 1}, "within (0, 10000]"},
      {"Floor", "BoxCollider2D", "offset", {0, 1e30}, "within [-10000, 10000]"},
      {"Ball", "CircleCollider2D", "radius", 1e9, "within (0, 10000]"},
      {"Ball", "CircleCollider2D", "density", -1, "within [0, 10000]"},
      {"Pill", "CapsuleCollider2D", "size", {1e9, 1e9}, "within (0, 10000]"},
      {"Ball", "RigidBody2D", "velocity", {3e38, 0}, "within [-10000, 10000]"},
      {"Ball", "RigidBody2D", "velocity", {0, -3e38}, "within [-10000, 10000]"},
      {"Ball", "RigidBody2D", "angularVelocity", 1e30, "within [-1000000, 1000000]"},
      {"Ball", "RigidBody2D", "gravityScale", 1e30, "within [-1000, 1000]"},
      {"Ball", "RigidBody2D", "mass", 0, "within (0, 1000000]"},
      {"Ball", "RigidBody2D", "linearDrag", -0.5, "within [0, 10000]"},
      {"Arm", "HingeJoint2D", "anchor", {1e20, 0}, "within [-10000, 10000]"},
      {"Arm", "HingeJoint2D", "upperAngle", 1e30, "within [-36000, 36000]"},
      {"Arm", "DistanceJoint2D", "distance", 1e20, "within [0, 10000]"},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(std::string(c.component) + "." + c.field + " = " + c.value.dump());
    // Read anew for each case, since the steps of the previous case have moved the ball and
    // changed its velocity.
    const Json before = get(c.object, c.component, c.field);
    const Json r = set(c.object, c.component, c.field, c.value);
    EXPECT_EQ(r["ok"], false);
    // The value is echoed as the JSON text that was sent. Size (0, 1) gives "set:
    // BoxCollider2D.size: must be within (0, 10000], got [0,1]".
    EXPECT_EQ(r["error"], std::string("set: ") + c.component + "." + c.field + ": must be " + c.range + ", got " +
                              c.value.dump());
    EXPECT_EQ(get(c.object, c.component, c.field), before) << "a refused write keeps the old value";
    stepsOn();
  }
}

// An enum number the code does not know (a body type 7) is refused like an out-of-range number.
TEST_F(PhysicsLimits, UnknownEnumNumbersAreRefusedAndKnownOnesTakeEffect) {
  // 4294967298 is 2^32 + 2: cut to 32 bits it would turn into 2, a valid body type, so the check
  // must see the number before it is narrowed. 1.5 must be refused rather than rounded down to 1.
  const FieldCase cases[] = {
      {"Ball", "RigidBody2D", "bodyType", 7, "0..2"},
      {"Ball", "RigidBody2D", "bodyType", -1, "0..2"},
      {"Ball", "RigidBody2D", "bodyType", 1.5, "0..2"},
      {"Ball", "RigidBody2D", "bodyType", 4294967298.0, "0..2"},
      {"Pill", "CapsuleCollider2D", "direction", 2, "0..1"},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(std::string(c.component) + "." + c.field + " = " + c.value.dump());
    const Json before = get(c.object, c.component, c.field);
    const Json r = set(c.object, c.component, c.field, c.value);
    EXPECT_EQ(r["ok"], false);
    EXPECT_EQ(r["error"], std::string("set: ") + c.component + "." + c.field + ": expected an integer " + c.range +
                              ", got " + c.value.dump());
    EXPECT_EQ(get(c.object, c.component, c.field), before);
    stepsOn();
  }
  // The top of the range is itself allowed, so the refusals above do not come from a field that
  // takes no writes.
  EXPECT_EQ(set("Ball", "RigidBody2D", "bodyType", 2)["ok"], true);
  EXPECT_EQ(get("Ball", "RigidBody2D", "bodyType"), 2);
  std::string error;
  // The same check guards scene data. There the message names the JSON path instead of component
  // and field, and 3 is the first number past the top.
  EXPECT_FALSE(engine_.loadSceneFromJson(
      "Bad", R"({"objects": [{"name": "B", "components": [{"type": "RigidBody2D", "bodyType": 3}]}]})", &error));
  EXPECT_NE(error.find("/objects/0/components/0/bodyType: expected an integer 0..2, got 3"), std::string::npos)
      << error;
}

TEST_F(PhysicsLimits, WritesWithinTheRangeStillTakeEffect) {
  EXPECT_EQ(set("Floor", "BoxCollider2D", "size", {9000, 0.5})["ok"], true);
  EXPECT_EQ(set("Ball", "RigidBody2D", "velocity", {-9000, 50})["ok"], true);
  EXPECT_EQ(set("Ball", "RigidBody2D", "gravityScale", -2)["ok"], true);
  stepsOn();
  // Compared exactly, as 9000 and 0.5 have exact float values. The velocity is not read back,
  // because the steps change it under gravity.
  EXPECT_EQ(get("Floor", "BoxCollider2D", "size"), Json({9000, 0.5}));
  EXPECT_EQ(get("Ball", "RigidBody2D", "gravityScale"), -2);
}

TEST_F(PhysicsLimits, OutOfRangeOperationArgumentsAreRefusedAndTheBodyKeepsItsMotion) {
  struct Case {
    const char* op;
    // The list of arguments, so a vector is one argument that is itself a pair: {{3e38, 0}} is one
    // vector, {1e30} one number.
    Json args;
    const char* error;
  };
  const Case cases[] = {
      {"setVelocity", {{3e38, 0}}, "call: setVelocity takes numbers within [-10000, 10000]"},
      {"setAngularVelocity", {1e30}, "call: setAngularVelocity takes numbers within [-1000000, 1000000]"},
      {"addForce", {{1e30, 0}}, "call: addForce takes numbers within [-10000000, 10000000]"},
      {"addImpulse", {{0, -1e30}}, "call: addImpulse takes numbers within [-10000000, 10000000]"},
      {"setMass", {-1}, "call: setMass takes numbers within (0, 1000000]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    // Taken inside the loop because the ball keeps falling during the steps of the previous case.
    // No step runs between this reading and the one after the call, so the two must be equal.
    const Json before = run({{"cmd", "call"}, {"object", "Ball"}, {"component", "RigidBody2D"}, {"op", "velocity"}});
    const Json r = run({{"cmd", "call"}, {"object", "Ball"}, {"component", "RigidBody2D"}, {"op", c.op},
                        {"args", c.args}});
    EXPECT_EQ(r["ok"], false);
    EXPECT_EQ(r["error"], c.error);
    const Json after = run({{"cmd", "call"}, {"object", "Ball"}, {"component", "RigidBody2D"}, {"op", "velocity"}});
    EXPECT_EQ(after["result"], before["result"]);
    stepsOn();
  }
}

TEST_F(PhysicsLimits, SceneDataOutOfRangeFailsTheLoadWithThePathAndTheRunningSceneStays) {
  struct Case {
    const char* object;
    const char* error;
  };
  // 1e38 and 3e38 still fit in a float, so the range check has to stop them; 1e39 does not fit and
  // fails as not finite. The layer 4294967297 is 2^32 + 1 and would pass for layer 1 if cut to 32
  // bits.
  const Case cases[] = {
      {R"({"name": "Big", "components": [{"type": "BoxCollider2D", "size": [1e38, 1]}]})",
       "/objects/0/components/0/size: must be within (0, 10000], got [1e+38,1]"},
      {R"({"name": "Fast", "components": [{"type": "RigidBody2D", "velocity": [3e38, 0]}]})",
       "/objects/0/components/0/velocity: must be within [-10000, 10000], got [3e+38,0]"},
      {R"({"name": "Pill", "components": [{"type": "CapsuleCollider2D", "size": [1e9, 1]}]})",
       "/objects/0/components/0/size: must be within (0, 10000], got [1000000000.0,1]"},
      {R"({"name": "Layered", "layer": 4294967297})",
       "/objects/0/layer: expected a layer number 0..31, got 4294967297"},
      {R"({"name": "Huge", "scale": 1e39})", "/objects/0/scale: expected a finite number, got 1e+39"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    std::string error;
    // The object is wrapped as the sole entry of a scene, which is why the expected paths start
    // with /objects/0.
    EXPECT_FALSE(engine_.loadSceneFromJson("Bad", std::string(R"({"objects": [)") + c.object + "]}", &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // The floor comes from the scene loaded in SetUp: a load that fails must leave that scene in
    // place, still able to step.
    EXPECT_NE(engine_.find("Floor"), nullptr) << "the running scene stays";
    stepsOn();
  }
}

TEST_F(PhysicsLimits, AShapeScaledFarBeyondTheWorldIsLeftOutInsteadOfReachingBox2D) {
  std::string error;
  // The load succeeds because the scale is a finite float and the box keeps its default size; just
  // their product is too large, which shows when the polygon is built.
  ASSERT_TRUE(engine_.loadSceneFromJson("Scaled", R"({"objects": [
    {"name": "Giant", "scale": 1e30, "components": [{"type": "RigidBody2D"}, {"type": "BoxCollider2D"}]},
    {"name": "Floor", "components": [{"type": "BoxCollider2D", "size": [20, 1]}]}]})", &error)) << error;
  stepsOn();
  // The collider component stays on the object but has no fixture in Box2D, and the game goes on.
  EXPECT_EQ(run({{"cmd", "call"}, {"object", "Giant"}, {"component", "BoxCollider2D"}, {"op", "fixtureCount"}})["result"], 0);
  bool logged = false;
  // The limit for a finished polygon is ten times the 10000 allowed for a size field, so scaling
  // has some room before a shape is left out.
  for (const std::string& l : takeLogLines()) logged = logged || l.find("a polygon beyond 100000 m") != std::string::npos;
  EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace rb::test
