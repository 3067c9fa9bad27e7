// Addresses of same-named objects: find answers one for each, and every command that takes an
// object (object, get, set, call, send, references in values) reaches exactly that one. The scene
// loader and Engine::find read the same addresses.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "engine/core/ObjectPath.h"
#include "engine/driver/Driver.h"

namespace rb::test {
namespace {

// Three achievement entries share a name, one of them inactive; two roots share a name too.
const char* kMenu = R"({"objects": [
  {"name": "Menu", "children": [
    {"name": "Achievements", "children": [
      {"name": "b_achi", "components": [{"type": "Probe", "label": "a0"}]},
      {"name": "b_achi", "active": false, "components": [{"type": "Probe", "label": "a1"}]},
      {"name": "b_achi", "components": [{"type": "Probe", "label": "a2"}]},
      {"name": "t_title"}]}]},
  {"name": "Pointer", "components": [{"type": "Probe", "label": "ptr",
     "target": {"ref": "Menu/Achievements/b_achi[2]"}}]},
  {"name": "Twin", "components": [{"type": "Probe", "label": "twin0"}]},
  {"name": "Twin", "components": [{"type": "Probe", "label": "twin1"}]}]})";

class DriverAddressing : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    load(kMenu);
    takeHooks();
  }
  Json run(const Json& command) { return Json::parse(driver_.handleLine(command.dump())); }
  std::string label(const std::string& address) {
    const Json r = run({{"cmd", "get"}, {"object", address}, {"component", "Probe"}, {"field", "label"}});
    EXPECT_EQ(r["ok"], true) << r;
    return r.value("value", "");
  }
  Driver driver_{engine_, nullptr, 1.0f / 60};
};

TEST(ObjectPathParse, StepsIndicesAndMalformedPaths) {
  struct Case {
    const char* path;
    bool ok;
    std::vector<PathStep> steps;
  };
  const Case cases[] = {
      {"/Menu/Achievements/b_achi[3]", true, {{"Menu", -1}, {"Achievements", -1}, {"b_achi", 3}}},
      {"HERO/_BodyMain", true, {{"HERO", -1}, {"_BodyMain", -1}}},
      {"/Weapon(Clone)[0]", true, {{"Weapon(Clone)", 0}}},
      {"", false, {}},
      {"/", false, {}},
      {"/a//b", false, {}},
      {"/a[", false, {}},
      {"/a[x]", false, {}},
      {"/a[-1]", false, {}},
      {"/a[1", false, {}},
      {"/[2]", false, {}},
      {"/a[99999999999]", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<PathStep> steps;
    std::string error;
    EXPECT_EQ(parsePath(c.path, steps, &error), c.ok) << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    ASSERT_EQ(steps.size(), c.steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
      EXPECT_EQ(steps[i].name, c.steps[i].name);
      EXPECT_EQ(steps[i].index, c.steps[i].index);
    }
  }
}

TEST_F(DriverAddressing, FindAnswersADistinctAddressThatLeadsBackToEachObject) {
  const Json found = run({{"cmd", "find"}, {"component", "Probe"}});
  ASSERT_EQ(found["ok"], true) << found;
  std::vector<std::string> addresses;
  for (const Json& o : found["objects"]) addresses.push_back(o["path"]);
  const std::vector<std::string> expected = {"/Menu/Achievements/b_achi[0]", "/Menu/Achievements/b_achi[1]",
                                             "/Menu/Achievements/b_achi[2]", "/Pointer", "/Twin[0]", "/Twin[1]"};
  EXPECT_EQ(addresses, expected);
  const char* labels[] = {"a0", "a1", "a2", "ptr", "twin0", "twin1"};
  for (size_t i = 0; i < addresses.size(); ++i) EXPECT_EQ(label(addresses[i]), labels[i]) << addresses[i];

  // find by name lists the active ones only, as the game finds them.
  const Json byName = run({{"cmd", "find"}, {"name", "b_achi"}});
  ASSERT_EQ(byName["objects"].size(), 2u) << byName;
  EXPECT_EQ(byName["objects"][1]["path"], "/Menu/Achievements/b_achi[2]");
  // The object answer names itself and its parent by address.
  const Json described = run({{"cmd", "object"}, {"name", "/Menu/Achievements/b_achi[1]"}});
  EXPECT_EQ(described["object"]["path"], "/Menu/Achievements/b_achi[1]");
  EXPECT_EQ(described["object"]["parent"], "/Menu/Achievements");
  EXPECT_EQ(described["object"]["activeSelf"], false);
}

TEST_F(DriverAddressing, SetCallAndSendReachOnlyTheAddressedNamesake) {
  const std::string second = "/Menu/Achievements/b_achi[2]";
  Json r = run({{"cmd", "set"}, {"object", second}, {"component", "Probe"}, {"field", "label"}, {"value", "changed"}});
  ASSERT_EQ(r["ok"], true) << r;
  EXPECT_EQ(label("/Menu/Achievements/b_achi[0]"), "a0");
  EXPECT_EQ(label(second), "changed");

  r = run({{"cmd", "call"}, {"object", second}, {"component", "Probe"}, {"op", "Hit"}, {"args", {2.5}}});
  ASSERT_EQ(r["ok"], true) << r;
  r = run({{"cmd", "send"}, {"object", "/Twin[1]"}, {"message", "Ping"}});
  EXPECT_EQ(r["answered"], 1) << r;
  EXPECT_EQ(takeHooks(), std::vector<std::string>{"twin1:ping"});
  for (const auto& [address, hits] : std::vector<std::pair<std::string, double>>{
           {"/Menu/Achievements/b_achi[0]", 0}, {second, 2.5}}) {
    r = run({{"cmd", "get"}, {"object", address}, {"component", "Probe"}, {"field", "hits"}});
    EXPECT_EQ(r["value"], hits) << address;
  }

  // A reference value by address, and a reference read back in the same form.
  r = run({{"cmd", "set"}, {"object", "/Twin[0]"}, {"component", "Probe"}, {"field", "target"},
           {"value", {{"ref", "/Menu/Achievements/b_achi[1]"}}}});
  ASSERT_EQ(r["ok"], true) << r;
  EXPECT_EQ(r["value"], Json({{"ref", "/Menu/Achievements/b_achi[1]"}}));
  r = run({{"cmd", "call"}, {"object", "/Twin[0]"}, {"component", "Probe"}, {"op", "Name"},
           {"args", {"x"}}});
  EXPECT_EQ(r["ok"], true) << r;
}

TEST_F(DriverAddressing, LoaderAndEngineFindReadTheSameAddresses) {
  // The scene file's reference picked the third entry, not the first of that name.
  const Json r = run({{"cmd", "get"}, {"object", "Pointer"}, {"component", "Probe"}, {"field", "target"}});
  EXPECT_EQ(r["value"], Json({{"ref", "/Menu/Achievements/b_achi[2]"}}));

  GameObject* third = engine_.find("/Menu/Achievements/b_achi[2]");
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->getComponent<Probe>()->label, "a2");
  EXPECT_EQ(addressOf(*third), "/Menu/Achievements/b_achi[2]");
  // The game's find answers active objects only; the driver reaches the inactive one too.
  EXPECT_EQ(engine_.find("/Menu/Achievements/b_achi[1]"), nullptr);
  EXPECT_EQ(label("/Menu/Achievements/b_achi[1]"), "a1");
  EXPECT_EQ(engine_.find("/Menu/Achievements/b_achi[7]"), nullptr);
  // Without an index the first namesake under which the rest is found counts.
  EXPECT_EQ(engine_.find("/Menu/Achievements/b_achi")->getComponent<Probe>()->label, "a0");

  // A scene file's reference past the namesakes, or with a malformed index, stops the load.
  struct Case {
    const char* ref;
    const char* error;
  };
  const Case cases[] = {
      {"A/b[2]", "reference \"A/b[2]\" resolves to no object"},
      {"A/b[two]", "reference \"A/b[two]\": \"b[two]\": the index must be a whole number from 0"},
  };
  for (const Case& c : cases) {
    const std::string scene = R"({"objects": [{"name": "A", "children": [{"name": "b"}, {"name": "b"}]},
        {"name": "P", "components": [{"type": "Probe", "target": {"ref": ")" + std::string(c.ref) + R"("}}]}]})";
    std::string error;
    EXPECT_FALSE(engine_.loadSceneFromJson("Refs", scene, &error)) << c.ref;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST_F(DriverAddressing, BadAddressesAreRefusedWithTheCommandAndTheReason) {
  struct Case {
    Json command;
    std::string error;
  };
  const Case cases[] = {
      {{{"cmd", "get"}, {"object", "/Menu/Achievements/b_achi[9]"}, {"component", "Probe"}, {"field", "label"}},
       "get: no object at \"/Menu/Achievements/b_achi[9]\""},
      {{{"cmd", "object"}, {"name", "/Menu/b_achi[x]"}},
       "object: \"b_achi[x]\": the index must be a whole number from 0"},
      {{{"cmd", "send"}, {"object", "Ghost"}, {"message", "Ping"}}, "send: no active object \"Ghost\""},
      {{{"cmd", "set"}, {"object", "/Twin[0]"}, {"component", "Probe"}, {"field", "target"},
        {"value", {{"ref", "/Nowhere"}}}},
       "set: Probe.target: no object at \"/Nowhere\""},
  };
  for (const Case& c : cases) {
    const Json r = run(c.command);
    EXPECT_EQ(r["ok"], false) << c.command;
    EXPECT_EQ(r["error"], c.error) << c.command;
  }
}

}  // namespace
}  // namespace rb::test
