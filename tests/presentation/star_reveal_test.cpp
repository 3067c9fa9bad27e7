// The star reveal and the effect picker that sets how many stars it lights.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "presentation/starFxController.h"
#include "presentation/vfxController.h"

namespace rb {
namespace {

// Runs a timed star reveal in 0.05 s frames and watches which star objects are switched on, then
// checks the picker that creates reveals from templates. load() builds a reveal with its stars as
// children and keeps a pointer to the component, which lit() and run() rely on, so it has to come
// first. The picker test loads a scene of its own and leaves that pointer unset. Key presses go
// through an input module that the engine owns and the fixture merely points to.
class StarRevealTest : public ::testing::Test {
protected:
  void SetUp() override {
    setLogEcho(false);
    takeLogLines();
    input = static_cast<Input*>(&engine.addModule(std::make_unique<Input>()));
  }
  void load(int ea, int stars) {
    std::string list, children;
    for (int i = 0; i < stars; ++i) {
      // The list refers to the stars by path, and the children created under the same names are
      // what those paths resolve to.
      list += std::string(i ? ", " : "") + R"({"ref": "reveal/star)" + std::to_string(i) + R"("})";
      children += std::string(i ? ", " : "") + R"({"name": "star)" + std::to_string(i) + R"("})";
    }
    const std::string json = R"({"objects": [{"name": "reveal", "components": [{"type": "starFxController",
      "ea": )" + std::to_string(ea) + R"(, "delay": 0.5, "starFX": [)" + list + R"(]}], "children": [)" +
                             children + "]}]}";
    std::string error;
    ASSERT_TRUE(engine.loadSceneFromJson("Result", json, &error)) << error;
    reveal = engine.find("reveal")->getComponent<starFxController>();
  }
  std::string lit(int stars) const {
    std::string s;
    // One character per star in list order: with three stars, "**." means the first two are on and
    // the third is off.
    for (int i = 0; i < stars; ++i) s += reveal->starFX[i]->activeSelf() ? '*' : '.';
    return s;
  }
  void run(float seconds) {
    // Adding 0.5 rounds to the nearest frame count, so a quotient such as 81.9999 for 4.1 s still
    // gives 82 frames.
    for (int i = 0; i < static_cast<int>(seconds / 0.05f + 0.5f); ++i) engine.runFrame(0.05f);
  }
  Engine engine{EngineConfig{"", 2}};
  Input* input = nullptr;
  starFxController* reveal = nullptr;
};

TEST_F(StarRevealTest, WithEaThreeItLightsThreeStarsHalfASecondApartAndStops) {
  load(3, 5);
  EXPECT_EQ(starFxController::myStarFxController.get(), reveal);
  // Each change of the stars' look, with when it happened.
  std::vector<std::pair<double, std::string>> changes;
  double finishedAt = -1;
  std::string last = lit(5);
  for (int frame = 1; frame <= 200; ++frame) {
    engine.runFrame(0.05f);
    // Assigning last inside the call stores the new look and records it in one step, so an
    // unchanged look adds no entry.
    if (lit(5) != last) changes.emplace_back(frame * 0.05, last = lit(5));
    if (reveal->finished() && finishedAt < 0) finishedAt = frame * 0.05;
  }
  // Hidden 4 s after enabling (only the first three), then lit every 0.5 s; one frame of
  // slack for where the 0.5 s falls between frames.
  const std::vector<std::pair<double, std::string>> expected = {
      {4.0, "...**"}, {4.5, "*..**"}, {5.0, "**.**"}, {5.5, "*****"}};
  ASSERT_EQ(changes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(changes[i].second, expected[i].second);
    // The allowance grows by one frame per entry because the slack of the earlier waits adds up:
    // 0.05 s for the first, 0.2 s for the fourth.
    EXPECT_NEAR(changes[i].first, expected[i].first, 0.05 * (i + 1) + 1e-6);
  }
  // Finishing takes one more delay after the third star: 4 + 3 x 0.5 + 0.5 = 6 s.
  EXPECT_NEAR(finishedAt, 6.0, 0.25);
  EXPECT_EQ(reveal->lit(), 0);
  EXPECT_TRUE(reveal->running());
}

TEST_F(StarRevealTest, TheDownArrowStartsTheRevealOver) {
  load(2, 3);
  run(4.1f);
  run(2.0f);
  EXPECT_TRUE(reveal->finished());
  // The third star is dark although ea is 2: the first three are hidden whatever ea says, and just
  // two are lit again.
  EXPECT_EQ(lit(3), "**.");
  input->setKey(Key::Down, true);
  engine.runFrame(0.05f);
  input->setKey(Key::Down, false);
  engine.runFrame(0.05f);
  EXPECT_EQ(lit(3), "...");
  EXPECT_FALSE(reveal->finished());
  // A restart skips the 4 s wait. 1.2 s covers the two delays of 0.5 s, so both stars are back.
  run(1.2f);
  EXPECT_EQ(lit(3), "**.");
}

TEST_F(StarRevealTest, AnEaPastTheListIsLoggedAndTheRevealStops) {
  load(5, 3);
  // 5.8 s takes in the three stars, due at about 4.5, 5 and 5.5 s, but not the fourth step near 6
  // s that finds no star.
  run(4.1f + 1.7f);
  EXPECT_EQ(lit(3), "***");
  EXPECT_FALSE(reveal->finished());
  run(0.6f);
  EXPECT_TRUE(reveal->finished());
  const auto lines = takeLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("ea 5"), std::string::npos);
}

TEST_F(StarRevealTest, ThePickerClearsShownEffectsAndSetsTheLevelOfTheNewReveal) {
  std::string error;
  // The templates sit under an inactive parent and carry ea 9, a level no pick uses, so a copy
  // showing 3 or 1 must have had it set by the picker.
  ASSERT_TRUE(engine.loadSceneFromJson("Picker", R"({"objects": [
    {"name": "templates", "active": false, "children": [
      {"name": "bg0", "tag": "Effects"}, {"name": "bg1", "tag": "Effects"},
      {"name": "starsA", "tag": "Effects", "components": [{"type": "starFxController", "ea": 9}]},
      {"name": "starsB", "tag": "Effects", "components": [{"type": "starFxController", "ea": 9}]}]},
    {"name": "oldEffect", "tag": "Effects"},
    {"name": "picker", "components": [{"type": "vfxController",
      "bgFxPrefabs": [{"ref": "templates/bg0"}, {"ref": "templates/bg1"}],
      "starFx01Prefabs": [{"ref": "templates/starsA"}],
      "starFx03Prefabs": [{"ref": "templates/starsA"}, {"ref": "templates/starsB"}]}]}]})", &error))
      << error;
  // A handle, since the object is destroyed by the first pick and the test has to ask about it
  // afterwards.
  Handle<GameObject> old = engine.find("oldEffect");
  engine.runFrame(0.05f);
  auto* picker = engine.find("picker")->getComponent<vfxController>();

  picker->ChangedStarFX(0);  // image 0, effect 0, level 3, background 1
  engine.runFrame(0.05f);
  EXPECT_FALSE(old);
  ASSERT_TRUE(engine.find("bg1(Clone)"));
  EXPECT_FALSE(engine.find("bg0(Clone)"));
  GameObject* stars = engine.find("starsA(Clone)");
  ASSERT_TRUE(stars);
  EXPECT_EQ(stars->getComponent<starFxController>()->ea, 3);

  // Four changes without a frame between them: image 2 selects the starFx03Prefabs list, effect 1
  // its second entry, starsB, and level 1 becomes its ea.
  picker->ChangedStarImage(2);
  picker->ChangedStarFX(1);
  picker->ChangedLevel(1);
  picker->ChangedBgFx(0);
  engine.runFrame(0.05f);
  // The templates have the same tag, but under their inactive parent they are not counted.
  EXPECT_EQ(engine.findWithTag("Effects").size(), 1u);  // only the last pick is shown
  stars = engine.find("starsB(Clone)");
  ASSERT_TRUE(stars);
  EXPECT_EQ(stars->getComponent<starFxController>()->ea, 1);

  // An image out of range still clears what was shown, so nothing tagged is left.
  picker->ChangedStarImage(7);  // no such picture: nothing new
  engine.runFrame(0.05f);
  EXPECT_TRUE(engine.findWithTag("Effects").empty());
}

}  // namespace
}  // namespace rb
