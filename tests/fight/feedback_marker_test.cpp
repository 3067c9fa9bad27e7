// Markers that go with what they mark, the line between two objects, pinned body points.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/graphics/LineRenderer.h"
#include "fight/bodyPointFix.h"

namespace rb {
namespace {

class MarkerTest : public ::testing::Test {
protected:
  void SetUp() override {
    setLogEcho(false);
    takeLogLines();
  }
  void load(const std::string& json) {
    std::string error;
    ASSERT_TRUE(engine.loadSceneFromJson("Fight", json, &error)) << error;
  }
  Engine engine{EngineConfig{"", 9}};
};

// The marker watches two items and owns up to a gift box that has to disappear together with it,
// so both ends of that link are checked.
const char* kMarkerScene = R"({"objects": [
  {"name": "itemA"}, {"name": "itemB"}, {"name": "giftBox"},
  {"name": "marker", "components": [{"type": "redMarker",
    "objects": [{"ref": "itemA"}, {"ref": "itemB"}], "gift": {"ref": "giftBox"}}]}]})";

TEST_F(MarkerTest, RedMarkerStaysWhileAnyWatchedObjectExists) {
  load(kMarkerScene);
  Handle<GameObject> marker = engine.find("marker"), gift = engine.find("giftBox");
  engine.runFrame(0.02f);
  engine.destroy(engine.find("itemA"));
  // Several frames pass with one of the two items gone, to show that a partly emptied list does
  // not trigger the removal, even after a delay.
  for (int i = 0; i < 5; ++i) engine.runFrame(0.02f);
  EXPECT_TRUE(marker);
  EXPECT_TRUE(gift);
  engine.destroy(engine.find("itemB"));
  engine.runFrame(0.02f);  // itemB goes at the end of this frame
  EXPECT_TRUE(marker);
  // Now the marker finds its last watched object gone. It and the gift are destroyed and have left
  // by the end of this same frame.
  engine.runFrame(0.02f);
  EXPECT_FALSE(marker);
  EXPECT_FALSE(gift);
}

// An empty list counts as nothing left to watch, so no object has to disappear first. The bare
// marker also has no gift, which shows that the removal copes with an unset reference.
TEST_F(MarkerTest, RedMarkerWithNothingToWatchGoesOnItsFirstFrame) {
  load(R"({"objects": [{"name": "giftBox"}, {"name": "marker", "components": [
    {"type": "redMarker", "gift": {"ref": "giftBox"}}]}, {"name": "bare", "components": [{"type": "redMarker"}]}]})");
  Handle<GameObject> marker = engine.find("marker"), gift = engine.find("giftBox"), bare = engine.find("bare");
  engine.runFrame(0.02f);
  EXPECT_FALSE(marker);
  EXPECT_FALSE(gift);
  EXPECT_FALSE(bare);
}

TEST_F(MarkerTest, OnRedMarkerClimbsOneLevelAndGoesWithItsObject) {
  load(R"({"objects": [{"name": "tab", "children": [{"name": "icon", "position": [1, 0], "children": [
    {"name": "badge", "position": [0.5, 0.5], "components": [{"type": "onRedMarker"}]}]}]}]})");
  // The handle is taken before the first frame because the badge then moves up to the tab and this
  // path no longer leads to it.
  Handle<GameObject> badge = engine.find("tab/icon/badge");
  GameObject* icon = engine.find("tab/icon");
  engine.runFrame(0.02f);
  EXPECT_EQ(badge->parent(), engine.find("tab"));
  // The move keeps the world position: icon x 1 plus badge x 0.5 gives 1.5, and y stays 0 + 0.5.
  EXPECT_EQ(badge->position(), (Vec3{1.5f, 0.5f, 0}));
  icon->setPosition({9, 9, 0});  // moving the marked object no longer carries the badge
  engine.runFrame(0.02f);
  EXPECT_EQ(badge->position(), (Vec3{1.5f, 0.5f, 0}));
  // Destroying the icon would take its children along, but the badge is now its sibling. It
  // therefore survives this frame and leaves in the next, once it sees that the icon is gone.
  engine.destroy(icon);
  engine.runFrame(0.02f);
  EXPECT_TRUE(badge);
  engine.runFrame(0.02f);
  EXPECT_FALSE(badge);
}

TEST_F(MarkerTest, LineFollowsBothEndsAndAPinnedPointFollowsItsPivot) {
  load(R"({"objects": [
    {"name": "hand", "position": [1, 2]}, {"name": "blade", "position": [4, -1]},
    {"name": "rope", "components": [{"type": "LineRenderer"},
      {"type": "lineRenderPivots", "a": {"ref": "hand"}, "b": {"ref": "blade"}}]},
    {"name": "knee", "components": [{"type": "bodyPointFix", "pivot": {"ref": "hand"}}]}]})");
  engine.runFrame(0.02f);
  auto* line = engine.find("rope")->getComponent<LineRenderer>();
  ASSERT_EQ(line->PositionCount(), 2);
  EXPECT_EQ(line->points[0], (Vec3{1, 2, 0}));
  EXPECT_EQ(line->points[1], (Vec3{4, -1, 0}));
  EXPECT_EQ(engine.find("knee")->position(), (Vec3{1, 2, 0}));

  engine.find("hand")->setPosition({-3, 5, 0});
  engine.destroy(engine.find("blade"));
  // Two frames are needed: the blade leaves at the end of the first, and the second updates the
  // line with that end missing.
  engine.runFrame(0.02f);
  engine.runFrame(0.02f);
  EXPECT_EQ(line->points[0], (Vec3{-3, 5, 0}));
  EXPECT_EQ(line->points[1], (Vec3{4, -1, 0}));  // a lost end keeps its last place
  EXPECT_EQ(engine.find("knee")->position(), (Vec3{-3, 5, 0}));

  // Removing the pin lets the point go (the fighter's death does this).
  engine.destroy(engine.find("knee")->getComponent<bodyPointFix>());
  // This frame lets the removal take effect before the hand moves; otherwise the point could still
  // follow it to the origin.
  engine.runFrame(0.02f);
  engine.find("hand")->setPosition({0, 0, 0});
  engine.runFrame(0.02f);
  EXPECT_EQ(engine.find("knee")->position(), (Vec3{-3, 5, 0}));
}

}  // namespace
}  // namespace rb
