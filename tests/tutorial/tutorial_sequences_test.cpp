// The tutorial sequences of story levels 1 and 2, the bubble and trigger links of their
// chains, the fade into level 1, and the start-up hand-over.
#include <gtest/gtest.h>

#include <memory>

#include "engine/graphics/SpriteRenderer.h"
#include "engine/input/Input.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/Joystick.h"
#include "fight/Controll.h"
#include "fight/WeaponMain.h"
#include "fight/fixtures/FightScene.h"
#include "match/MainConfig.h"
#include "services/analytics/Analytics.h"
#include "services/analytics/AnalyticsSdk.h"
#include "tutorial/TUTORIAL1.h"
#include "tutorial/TUTORIAL1new.h"
#include "tutorial/TUTORIAL2.h"

namespace rb::test {
namespace {

// One test frame is 0.02 s, so 50 frames make a second. The frame counts below are worked out from
// this and sit just short of or just past a time limit; changing the step means recounting them.
constexpr float kFrame = 0.02f;

// Adds touch input and lookups that also reach hidden objects to the fight fixture. The tests
// build small scenes from JSON, step frames by hand, and then read visibility, time scale and step
// numbers.
class Tutorials : public FightSceneTest {
protected:
  void SetUp() override {
    FightSceneTest::SetUp();
    // The engine takes ownership of the module; input_ is only a borrowed pointer for feeding
    // touches, valid as long as the engine keeps the module.
    input_ = static_cast<Input*>(&engine_.addModule(std::make_unique<Input>()));
  }
  // A tap: down in one frame, up in the next.
  void tap() {
    // Press and release need a frame each, so that the scene sees both edges. A tap therefore also
    // moves time on by 0.04 s, which counts toward the waits around it.
    input_->pressPointer(0, {10, 10});
    frames(1, kFrame);
    input_->releasePointer(0, {10, 10});
    frames(1, kFrame);
  }
  // False for a missing object as well as for a hidden one, or one under a hidden parent. Where a
  // test must tell destroyed from hidden, it compares find() with nullptr instead.
  bool shown(const std::string& path) {
    const GameObject* o = findPath(path);
    return o && o->activeInHierarchy();
  }
  // Any object of the scene by root name or "root/child", inactive ones too.
  GameObject* findPath(const std::string& path) {
    // Without a slash the position is npos, and substr(0, npos) then yields the whole path as the
    // root name. The first root with that name decides the result: if it lacks the child, later
    // roots of the same name are not tried.
    const size_t slash = path.find('/');
    for (size_t i = 0; i < engine_.activeScene().rootCount(); ++i) {
      GameObject* r = engine_.activeScene().root(i);
      if (r->name != path.substr(0, slash)) continue;
      return slash == std::string::npos ? r : r->findChild(path.substr(slash + 1));
    }
    return nullptr;
  }
  float timeScale() { return engine_.time().timeScale; }

  Input* input_ = nullptr;
};

// A bare object with a name and a position, enough for things a sequence only shows, hides or
// measures.
json obj(const std::string& name, Vec2 at = {0, 0}) { return {{"name", name}, {"position", {at.x, at.y}}}; }

// ---- Level 1, simple variant ----

TEST_F(Tutorials, LevelOneWaitsForTheHeroAtTheMarkThenPausesUntilTheSignedTap) {
  load({obj("Hero", {-30, 0}), obj("Opponent", {-10, 0}), obj("ARROW_move"), obj("tutorial1"),
        obj("tutorial2"), obj("tapToContin"),
        {{"name", "Tutor"},
         {"components", {{{"type", "TUTORIAL1"}, {"HeroBody", {{"ref", "Hero"}}}, {"botBody", {{"ref", "Opponent"}}}}}}}},
       "1");
  frames(2, kFrame);
  EXPECT_FALSE(shown("Opponent"));
  EXPECT_FALSE(shown("tutorial2"));
  EXPECT_FALSE(shown("tapToContin"));
  // Past x = -25 but not above y = 2, then both: only the second counts.
  find("Hero")->setPosition({-24, 2});
  frames(3, kFrame);
  EXPECT_FALSE(shown("Opponent"));
  // Now both limits are passed, x = -24 > -25 and y = 2.5 > 2. The earlier y of exactly 2 did not
  // count, so the height comparison is strict.
  find("Hero")->setPosition({-24, 2.5f});
  frames(1, kFrame);
  EXPECT_TRUE(shown("Opponent"));
  EXPECT_TRUE(shown("tutorial2"));
  EXPECT_EQ(timeScale(), 0);
  // The pause and the opponent come in the same frame as the crossing, while the removal of the
  // arrow and the first hint is checked one frame later.
  frames(1, kFrame);
  EXPECT_EQ(find("ARROW_move"), nullptr);
  EXPECT_EQ(find("tutorial1"), nullptr);

  // A tap before the sign shows is ignored; the sign needs 2.5 s of real time.
  tap();
  EXPECT_EQ(timeScale(), 0);
  // Since the pause 1 + 2 + 120 = 123 frames have passed, 2.46 s, just under the 2.5 s limit. The
  // ten frames after this bring it to 2.66 s. The time scale is 0 throughout, so a sign timed on
  // scaled time would never show.
  frames(120, kFrame);
  EXPECT_FALSE(shown("tapToContin"));
  frames(10, kFrame);
  EXPECT_TRUE(shown("tapToContin"));
  tap();
  EXPECT_EQ(timeScale(), 1);
  EXPECT_EQ(find("tutorial2"), nullptr);
  EXPECT_EQ(on<TUTORIAL1>("Tutor")->currentStep(), 3);
  // A further tap must not pause the fight again or restart the sequence.
  tap();
  EXPECT_EQ(timeScale(), 1) << "the sequence is over";
}

// ---- Level 1, full variant ----

TEST_F(Tutorials, LevelOneFullVariantShowsTheOpponentAndTheSwordThenReturnsToTheHero) {
  load({obj("Hero", {-30, 0}), obj("Opponent", {-10, 0}), obj("ARROW_move"), obj("tutorial1"),
        obj("tutorial2"), obj("tapToContin"),
        {{"name", "Sword"}, {"components", {{{"type", "AudioSource"}, {"clip", "hit"}}}}},
        {{"name", "Joystick"}, {"components", {{{"type", "Joystick"}}}}},
        {{"name", "Tutor"},
         {"components",
          {{{"type", "TUTORIAL1new"},
            {"HeroBody", {{"ref", "Hero"}}},
            {"botBody", {{"ref", "Opponent"}}},
            {"weapSword", {{"ref", "Sword"}}}}}}}},
       "1");
  GameObject* cam = find("Main Camera");
  // The camera starts over the hero's place, so the later checks on its position measure the
  // sequence's own movement.
  cam->setPosition({-30, 0, -10});
  frames(1, kFrame);
  EXPECT_FALSE(shown("Sword"));
  EXPECT_TRUE(shown("tutorial1"));
  input_->pressPointer(0, {10, 10});
  frames(1, kFrame);
  EXPECT_FALSE(shown("tutorial1")) << "the hint hides while the player steers";
  input_->releasePointer(0, {10, 10});
  frames(1, kFrame);
  EXPECT_TRUE(shown("tutorial1"));

  // One jump past both limits of the mark. The opponent shows at once, but the second hint has to
  // wait until the camera has gone there and back.
  find("Hero")->setPosition({-20, 3});
  frames(1, kFrame);
  EXPECT_EQ(timeScale(), 0);
  EXPECT_TRUE(shown("Opponent"));
  // Step 1 eases the camera toward the opponent's side for just over a second of real time.
  frames(54, kFrame);
  EXPECT_GT(cam->position().x, -16.0f);
  EXPECT_GT(cam->position().y, 5.5f);
  EXPECT_TRUE(shown("Sword"));
  // Kept as the reference for the next step: the hold must stay within 0.01 of it, and the return
  // must then move at least 0.5 to the left.
  const float shownAt = cam->position().x;
  // Step 2: the camera holds for a second, then eases back to the hero until 1.5 s.
  frames(45, kFrame);
  EXPECT_NEAR(cam->position().x, shownAt, 0.01f);
  EXPECT_FALSE(shown("tutorial2"));
  frames(30, kFrame);
  EXPECT_LT(cam->position().x, shownAt - 0.5f);
  EXPECT_TRUE(shown("Sword"));
  // The sword outlasts the start of the camera's return. It goes only when the return ends, and
  // the second hint takes its place.
  frames(52, kFrame);
  EXPECT_FALSE(shown("Sword"));
  EXPECT_TRUE(shown("tutorial2"));
  frames(130, kFrame);
  EXPECT_TRUE(shown("tapToContin"));
  tap();
  EXPECT_EQ(timeScale(), 1);
  // Finishing the lesson leaves the joystick's hideOnRelease off. The sequence ends on step 5,
  // where the simple variant ends on 3.
  EXPECT_FALSE(on<Joystick>("Joystick")->hideOnRelease);
  EXPECT_EQ(on<TUTORIAL1new>("Tutor")->currentStep(), 5);
}

// ---- Level 2 ----

class LevelTwo : public Tutorials {
protected:
  void loadLevel() {
    FighterSpec hero;
    hero.weapon = "Held";
    WeaponSpec held;
    held.name = "Held";
    held.holder = "HERO/_BodyMain";
    held.at = {1, 0};
    std::vector<json> objects = {fighter(hero), weapon(held)};
    for (const char* n : {"tutorial1", "tutorial3", "tapContin1", "tapContin2", "ButtonReleaseWeap", "tapReleaseHand",
                          "weaponArrow", "BOT"})
      objects.push_back(obj(n));
    load(objects, "2");
    // The sequence sits on the main camera, where the fight finds it.
    find("Main Camera")->addComponent<TUTORIAL2>();
  }
  TUTORIAL2* tut() const { return on<TUTORIAL2>("Main Camera"); }
  // Drops the weapon through the hero's own control code, so whatever the fight reports to the
  // sequence is part of the test.
  void releaseWeapon() { find("HERO/_BodyMain")->getComponent<Controll>()->ReleaseWeapon(); }
};

TEST_F(LevelTwo, DropThenPickUpThenTheOpponentEnters) {
  loadLevel();
  // No frame has run yet, so these must be hidden as soon as the component is added. The release
  // control is left out of the list because it is checked after the first frame.
  for (const char* n : {"tutorial1", "tutorial3", "tapContin1", "tapContin2", "tapReleaseHand", "weaponArrow", "BOT"})
    EXPECT_FALSE(shown(n)) << n;
  frames(1, kFrame);
  EXPECT_FALSE(shown("ButtonReleaseWeap")) << "the release control waits for the first hint";

  // A drop before the first hint is closed changes nothing.
  releaseWeapon();
  frames(1, kFrame);
  EXPECT_LT(tut()->step, 2);
  // The drop itself still happens and leaves the weapon without a player; only the lesson ignores
  // it. Compare the accepted drop below, after which the weapon is its own player.
  EXPECT_EQ(on<WeaponMain>("Held")->player.get(), nullptr);
  // Taking a weapon before then shows the release control; the lesson hides it again.
  findPath("ButtonReleaseWeap")->setActive(true);
  frames(1, kFrame);
  EXPECT_FALSE(shown("ButtonReleaseWeap")) << "hidden until the first hint is closed";

  frames(40, kFrame);  // 0.7 s of scaled time
  EXPECT_EQ(tut()->step, 1);
  EXPECT_EQ(timeScale(), 0);
  EXPECT_TRUE(shown("tutorial1"));
  // 90 frames are 1.8 s, past the 1.7 s limit. They must count in real time, because the lesson
  // has set the time scale to 0.
  frames(90, kFrame);  // 1.7 s of real time
  EXPECT_TRUE(shown("tapContin1"));
  tap();
  // Step 99 is a waiting state: the fight runs again and the sequence stays there until a drop is
  // reported, which moves it to 3.
  EXPECT_EQ(tut()->step, 99);
  EXPECT_EQ(timeScale(), 1);
  EXPECT_TRUE(shown("ButtonReleaseWeap"));
  EXPECT_TRUE(shown("tapReleaseHand"));
  EXPECT_FALSE(shown("tutorial1"));

  // The fight tells the sequence of the drop; the thrown weapon counts as its own.
  GameObject* spare = find("Held");
  // The hero already let go of this weapon earlier in the test, so the report is delivered by hand
  // here. The route from the fight to the sequence has its own test below.
  tut()->TutorialWeaponReleased(spare);
  EXPECT_EQ(tut()->step, 3);
  EXPECT_EQ(on<WeaponMain>("Held")->player.get(), spare);
  frames(1, kFrame);
  EXPECT_FALSE(shown("tapReleaseHand"));
  frames(101, kFrame);  // 2 s of scaled time
  EXPECT_EQ(tut()->step, 5);
  EXPECT_EQ(timeScale(), 0);
  EXPECT_TRUE(shown("tutorial3"));
  frames(101, kFrame);
  EXPECT_TRUE(shown("tapContin2"));
  tap();
  // Step 999 is the second waiting state. Time alone does not end it, as the ten frames below
  // show; only the pick-up message does.
  EXPECT_EQ(tut()->step, 999);
  EXPECT_TRUE(shown("weaponArrow"));
  EXPECT_FALSE(shown("BOT")) << "the opponent waits for the pick-up";
  frames(10, kFrame);
  EXPECT_FALSE(shown("BOT"));

  // The message is sent by name to the main camera, the object that carries the sequence. The
  // opponent is checked after the next frame.
  find("Main Camera")->sendMessage("TutorialWeaponPicked");
  frames(1, kFrame);
  EXPECT_TRUE(shown("BOT"));
  EXPECT_EQ(tut()->step, 8);
}

// Setting step 99 directly skips the first hint and goes straight to the state that accepts a
// drop. No frame runs between the drop and the checks, so the report has to arrive within the
// ReleaseWeapon call.
TEST_F(LevelTwo, TheFightReportsTheDropThroughTheMainCamera) {
  loadLevel();
  tut()->step = 99;
  releaseWeapon();
  EXPECT_EQ(tut()->step, 3);
  GameObject* w = find("Held");
  EXPECT_EQ(w->getComponent<WeaponMain>()->player.get(), w);
}

// ---- Bubbles, triggers and the fade ----

struct BubbleCase {
  const char* name;
  // Extra settings merged into the bubble's JSON, overriding a default of the same name.
  json fields;
  float firstTapAfter;    // seconds of real time after the bubble shows
  bool closesOnThatTap;
  // Whether the time scale is 0 just before the tap.
  bool pauses;
};

TEST_F(Tutorials, BubblesPauseUntilATapAfterSixTenthsOfASecond) {
  const BubbleCase cases[] = {
      {"a tap too soon is ignored", json::object(), 0.3f, false, true},
      {"a tap after 0.6 s closes it", json::object(), 0.7f, true, true},
      {"always on: no pause, no close", {{"alwaysOn", true}}, 0.7f, false, false},
  };
  for (const BubbleCase& c : cases) {
    SCOPED_TRACE(c.name);
    json bubble = {{"type", "dialogTexts"}, {"nextObject", {{"ref", "Next"}}}};
    for (auto it = c.fields.begin(); it != c.fields.end(); ++it) bubble[it.key()] = it.value();
    load({{{"name", "Next"}, {"active", false}}, {{"name", "Bubble"}, {"components", {bubble}}}});
    // The first case ends with its bubble still open and the fight paused. Starting from 1 makes
    // sure that a pause seen below comes from this case's own bubble.
    engine_.time().timeScale = 1;
    frames(static_cast<int>(c.firstTapAfter / kFrame), kFrame);
    EXPECT_EQ(timeScale() == 0, c.pauses);
    tap();
    EXPECT_EQ(!shown("Bubble"), c.closesOnThatTap);
    // The next object may appear only when the bubble really closes, so an ignored tap must leave
    // it hidden.
    EXPECT_EQ(shown("Next"), c.closesOnThatTap);
    if (c.closesOnThatTap) {
      EXPECT_EQ(timeScale(), 1);
    }
  }
}

// The last bubble hides itself at the start and shows when the first one closes. Only closing the
// last one may end the level, so gameEnd is checked between the two taps.
TEST_F(Tutorials, AChainShowsItsHiddenBubbleAndTheLastOneWinsTheStage) {
  const json last = {{"name", "Last"},
                     {"components", {{{"type", "dialogTexts"}, {"falseActive", true}, {"finishStage", true}}}}};
  const json first = {{"name", "First"}, {"components", {{{"type", "dialogTexts"}, {"nextObject", {{"ref", "Last"}}}}}}};
  load({last, first, mainConfig({}, {{"StoryMode", true}, {"deathForWin", 5}})}, "1");
  frames(1, kFrame);
  EXPECT_FALSE(shown("Last")) << "hidden until the chain reaches it";
  // 40 frames are 0.8 s, past the 0.6 s during which a tap is ignored. The second bubble gets the
  // same wait, counted from when it appears.
  frames(40, kFrame);
  tap();
  EXPECT_TRUE(shown("Last"));
  EXPECT_FALSE(on<MainConfig>("_MainConfig")->gameEnd);
  frames(40, kFrame);
  tap();
  EXPECT_FALSE(shown("Last"));
  EXPECT_TRUE(on<MainConfig>("_MainConfig")->gameEnd) << "closing the last bubble wins the level";
}

// A single item with x greater than posX holds the trigger back, and equality does not: with the
// mark at 2, x = 2 fires and x = 2.01 does not. With no items nothing holds it back.
TEST_F(Tutorials, ATriggerFiresOnceEveryItemIsLeftOfItsMark) {
  struct Case {
    const char* name;
    std::vector<float> itemsX;
    bool fires;
  } cases[] = {
      {"no items: fires at once", {}, true},
      {"all left of the mark", {-5, 2}, true},
      {"one exactly on the mark", {2, 2}, true},
      {"one still right of it", {-5, 2.01f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<json> objects = {{{"name", "Next"}, {"active", false}}, obj("Gone")};
    // Starts as an empty array because a default json value is null; the case without items must
    // still pass a list.
    json items = json::array();
    for (size_t i = 0; i < c.itemsX.size(); ++i) {
      objects.push_back(obj("Item" + std::to_string(i), {c.itemsX[i], 0}));
      items.push_back({{"ref", "Item" + std::to_string(i)}});
    }
    const json trigger = {{"type", "tutorialOne"},
                          {"nextObject", {{"ref", "Next"}}},
                          {"destObject", {{"ref", "Gone"}}},
                          {"items", items},
                          {"posX", 2}};
    objects.push_back({{"name", "Trigger"}, {"components", json::array({trigger})}});
    load(objects);
    frames(1, kFrame);
    EXPECT_EQ(shown("Next"), c.fires);
    // Firing uses the trigger up: it removes itself together with destObject. When it does not
    // fire, both stay and the next object remains hidden.
    EXPECT_EQ(find("Trigger") == nullptr, c.fires);
    EXPECT_EQ(find("Gone") == nullptr, c.fires);
  }
}

TEST_F(Tutorials, TheFadeDarkensForASecondAfterThreeThenLoadsLevelOne) {
  // The picture is a world sprite or, to cover screen widgets too, an interface image.
  const json pictures[] = {{{"type", "SpriteRenderer"}, {"sprite", "torso"}},
                           {{"type", "UIImage"}, {"raycastTarget", false}}};
  for (const json& picture : pictures) {
    SCOPED_TRACE(picture.dump());
    json fade = {{"name", "Fade"}, {"components", {picture, {{"type", "firstBattleOff"}}}}};
    if (picture["type"] == "UIImage")
      fade = {{"name", "Screen"}, {"components", {{{"type", "Canvas"}}}}, {"children", {fade}}};
    load({fade});
    // Looks the picture up afresh at each call and reads whichever of the two components it has.
    // Usable only while the fade's scene is loaded, since the object must exist.
    auto colour = [&] {
      GameObject* o = engine_.find("Fade");
      if (auto* s = o->getComponent<SpriteRenderer>()) return s->color;
      return o->getComponent<UIImage>()->color;
    };
    frames(150, kFrame);  // 3 s
    EXPECT_EQ(colour().a, 1) << "untouched before the fade";
    // 175 frames are 3.5 s, half way through the one-second fade, hence an opacity near 0.5. The
    // opacity was 1 before the fade, so the fade begins by dropping it and then builds it up in
    // black.
    frames(25, kFrame);
    EXPECT_NEAR(colour().a, 0.5f, 0.03f);
    EXPECT_EQ(colour().r, 0);
    EXPECT_FALSE(engine_.sceneLoadPending());
    frames(24, kFrame);
    EXPECT_FALSE(engine_.sceneLoadPending());
    // The 199 frames so far make 3.98 s, with no load asked for. One double frame goes to 4.02 s,
    // clearly past the limit despite rounding, and level 1 must be active by the end of that same
    // frame.
    engine_.runFrame(kFrame * 2);
    EXPECT_EQ(engine_.activeSceneName(), "1");
  }
}

// ---- The start-up hand-over ----

TEST_F(Tutorials, TheStartUpSceneHandsOverAndReportsTheFirstStartOnce) {
  AnalyticsSdk& sdk = AnalyticsSdk::shared();
  sdk.setFilePath((dir_ / "events.jsonl").string());
  sdk.setRecording(true);
  // Throws away events recorded before this point, so that the first count starts from nothing.
  sdk.takeRecorded();
  engine_.setSceneList({"firstScene", "Menu"});
  const json splash = {{"objects",
                        {{{"name", "_Analytics"}, {"components", {{{"type", "Analytics"}}}}},
                         {{"name", "Title"}, {"components", {{{"type", "translateLanguages"}}}}}}}};
  std::string error;
  // Taking the events also empties the record, so each call counts only what was reported since
  // the previous one.
  auto reported = [&] {
    int n = 0;
    for (const auto& e : sdk.takeRecorded())
      if (e.name == "FirstTimeEvent") ++n;
    return n;
  };
  // Both runs share one store. The first sets SplashFirst and reports the event; the second finds
  // the mark and must report nothing, yet still hand over to the menu.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_TRUE(engine_.loadSceneFromJson("firstScene", splash.dump(), &error)) << error;
    engine_.runFrame(kFrame);
    EXPECT_EQ(store_.getInt("SplashFirst"), 1);
    EXPECT_EQ(reported(), run == 0 ? 1 : 0);
    EXPECT_FALSE(logged("scene \"Menu\"").empty()) << "the scene at position 1 was asked for";
  }
  // The SDK object is shared by the whole process, so recording is switched off again for the
  // tests that follow.
  sdk.setRecording(false);
  sdk.setFilePath("");
}

// The mark in the store must not depend on an Analytics object being in the scene.
TEST_F(Tutorials, WithoutAnalyticsTheFirstStartIsStillMarked) {
  engine_.setSceneList({"firstScene", "Menu"});
  const json splash = {{"objects", {{{"name", "Title"}, {"components", {{{"type", "translateLanguages"}}}}}}}};
  std::string error;
  ASSERT_TRUE(engine_.loadSceneFromJson("firstScene", splash.dump(), &error)) << error;
  engine_.runFrame(kFrame);
  EXPECT_EQ(store_.getInt("SplashFirst"), 1);
}

// The same component in a scene of another name must neither ask for a load nor set the
// first-start mark; the mark reads 0 because it was never written.
TEST_F(Tutorials, ElsewhereTheLabelStaysAsAuthoredAndNothingLoads) {
  const json scene = {{"objects", {{{"name", "Title"}, {"components", {{{"type", "translateLanguages"}, {"rus", "x"}}}}}}}};
  std::string error;
  ASSERT_TRUE(engine_.loadSceneFromJson("Other", scene.dump(), &error)) << error;
  engine_.runFrame(kFrame);
  EXPECT_FALSE(engine_.sceneLoadPending());
  EXPECT_EQ(store_.getInt("SplashFirst"), 0);
}

}  // namespace
}  // namespace rb::test
