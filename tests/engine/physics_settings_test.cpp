// The layer matrix and its loader.
#include <gtest/gtest.h>

#include "engine/physics/PhysicsSettings.h"

namespace rb {
namespace {

// A layer's number is its place in the names list, so "UI" is 4 and "Fighter" 1. Pairs may use
// names or numbers: [4, 3] means UI and Arena.
TEST(PhysicsSettingsTest, LoadsNamesAndIgnoredPairs) {
  PhysicsSettings s;
  std::string error;
  ASSERT_TRUE(PhysicsSettings::fromJson(Json::parse(R"({"names": ["Default", "Fighter", "Weapon", "Arena", "UI"],
      "ignore": [["UI", "Fighter"], ["Weapon", "Weapon"], [4, 3]]})"),
                                        s, &error))
      << error;
  EXPECT_EQ(s.layerIndex("Weapon"), 2);
  EXPECT_EQ(s.layerIndex("Nope"), -1);
  EXPECT_FALSE(s.collides(4, 1));
  EXPECT_FALSE(s.collides(1, 4));  // both ways
  EXPECT_FALSE(s.collides(2, 2));
  EXPECT_FALSE(s.collides(3, 4));
  EXPECT_TRUE(s.collides(1, 2));
  EXPECT_TRUE(s.collides(1, 1));
  // Layers without a name exist as well and collide unless told otherwise, while a number past 31
  // collides with nothing.
  EXPECT_TRUE(s.collides(31, 0));
  EXPECT_FALSE(s.collides(32, 0));
}

TEST(PhysicsSettingsTest, BadDataIsRefusedAndLeavesTheSettingsAlone) {
  struct Case {
    const char* json;
    const char* message;
  };
  // The paths count from 0: /ignore/0/1 is the second entry of the first pair.
  const Case cases[] = {
      {R"([1, 2])", "expected {"},
      {R"({"names": ["A"], "ignore": [["A", "B"]]})", "/ignore/0/1: no layer is named \"B\""},
      {R"({"ignore": [["A"]]})", "/ignore/0: expected a pair"},
      {R"({"ignore": [[0, 32]]})", "/ignore/0/1: expected a layer name or a number 0..31"},
      {R"({"names": ["A", "A"]})", "/names/1: \"A\" names two layers"},
      {R"({"names": [1]})", "/names/0: expected a text"},
      {R"({"layers": []})", "unknown key \"layers\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    PhysicsSettings s;
    // Starts from settings that differ from the defaults, so a failed load that merely reset them
    // would be noticed too.
    s.setCollides(5, 6, false);
    const PhysicsSettings before = s;
    std::string error;
    EXPECT_FALSE(PhysicsSettings::fromJson(Json::parse(c.json), s, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(s.collisionRows, before.collisionRows);
    EXPECT_EQ(s.layerNames, before.layerNames);
  }
}

}  // namespace
}  // namespace rb
