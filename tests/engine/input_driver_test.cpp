// The driver's input commands inside one process: where taps land, which frames see them,
// and what each command answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/core/Reflection.h"
#include "engine/driver/Driver.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputCommands.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/InputField.h"

namespace rb::test {

// World tap handling as game code does it: skip presses the interface took, then look for
// the collider under the point.
class TapLog : public Component {
  RB_COMPONENT(TapLog)
public:
  // Entries look like "down Crate @5" and "up @6". The frame number lets a test check when a press
  // was seen as well as what it hit.
  std::vector<std::string> seen;
  void update() override {
    // This leaves before both checks, so neither the press nor the release is logged while the
    // pointer counts as over the interface.
    if (Input::pointerOverUi()) return;
    const std::string frame = " @" + std::to_string(engine().time().frameCount());
    if (Input::pointerDown()) {
      // Needs a main camera in the scene, as the result is used without a check.
      const Vec3 at = Camera::main()->screenToWorld(Input::pointerPosition());
      const Collider2D* hit = Physics2D::overlapPoint(at.xy());
      seen.push_back("down " + (hit ? hit->gameObject()->name : std::string("nothing")) + frame);
    }
    if (Input::pointerUp()) seen.push_back("up" + frame);
  }
};
RB_REGISTER(TapLog) {}

namespace {

// 1280x720, 10 units tall: 72 pixels a unit, world (0, 0) at (640, 360).
const char* kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "Log", "components": [{"type": "TapLog"}]},
  {"name": "Target", "components": [{"type": "Probe", "label": "t"}]},
  {"name": "Crate", "position": [2, 1], "components": [{"type": "BoxCollider2D", "offset": [1, 0], "size": [2, 2]}]},
  {"name": "Marker", "position": [-3, -2]},
  {"name": "FarAway", "position": [500, 0]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "b_go", "components": [
       {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
        "anchoredPosition": [-40, 40], "sizeDelta": [160, 160]},
       {"type": "UIImage"},
       {"type": "UIButton", "onClick": [{"target": {"ref": "Target"}, "component": "Probe", "op": "Hit", "arg": 4}]}]},
    {"name": "Field", "components": [
       {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
        "anchoredPosition": [0, -40], "sizeDelta": [400, 72]},
       {"type": "InputField"}]}]}]})";

class InputCommands : public EngineTest {
protected:
  // The order matters: the Input module has to be in the engine for the commands to work, and the
  // screen size is fixed before the scene loads and runs. The one frame at the end means each test
  // starts from a scene that has already been updated.
  void SetUp() override {
    EngineTest::SetUp();
    Screen::setSize(1280, 720);
    engine_.addModule(std::make_unique<Input>());
    load(kScene);
    registerInputCommands(driver_);
    driver_.runFrames(1);
  }
  // Goes through the driver's text interface, so parsing of the command line and the form of the
  // answer are tested along with the effect.
  Json run(const std::string& line) { return Json::parse(driver_.handleLine(line)); }
  // Swapping with an empty vector hands over the entries and clears the log in one step, so a
  // second call returns only what was seen since the first.
  std::vector<std::string> taps() {
    std::vector<std::string> out;
    out.swap(engine_.find("Log")->getComponent<TapLog>()->seen);
    return out;
  }
  int64_t frame() { return engine_.time().frameCount(); }

  // Holds on to engine_, which belongs to the base class and is therefore built before this member
  // and destroyed after it.
  Driver driver_{engine_, nullptr, 1.0f / 60.0f};
};

// The press and the release must fall on different frames for game code to see both, hence before
// + 1 and before + 2. In pixels the collider's centre (3, 1) is (856, 288).
TEST_F(InputCommands, TapOnAWorldObjectLandsOnItsColliderAndTakesTwoFrames) {
  const int64_t before = frame();
  const Json r = run(R"({"cmd":"tap","object":"Crate"})");
  ASSERT_TRUE(r["ok"]) << r;
  // The collider's centre is (3, 1): its offset moves it off the object's position.
  EXPECT_FLOAT_EQ(r["x"].get<float>(), 640 + 3 * 72);
  EXPECT_FLOAT_EQ(r["y"].get<float>(), 360 - 1 * 72);
  EXPECT_EQ(frame(), before + 2);
  EXPECT_EQ(taps(), (std::vector<std::string>{"down Crate @" + std::to_string(before + 1),
                                              "up @" + std::to_string(before + 2)}));
}

// Marker stands at (-3, -2), which is pixel (424, 504). World y of -2 lies below the centre, so it
// adds to screen y.
TEST_F(InputCommands, TapOnAnObjectWithoutColliderUsesItsPosition) {
  const Json r = run(R"({"cmd":"tap","object":"Marker"})");
  ASSERT_TRUE(r["ok"]) << r;
  EXPECT_FLOAT_EQ(r["x"].get<float>(), 640 - 3 * 72);
  EXPECT_FLOAT_EQ(r["y"].get<float>(), 360 + 2 * 72);
  // The first 12 characters are exactly "down nothing". Cutting there leaves out the frame number,
  // which is not the point of this test.
  EXPECT_EQ(taps().front().substr(0, 12), "down nothing");
}

// Anchor and pivot are both the bottom right corner, so the button's right edge is at 1280 - 40
// and its centre half of 160 further in: (1160, 600). The 4 in hits is the button's "arg", and the
// empty log shows that TapLog skipped both the press and the release.
TEST_F(InputCommands, TapOnAButtonClicksItAndIsNoWorldTap) {
  const Json r = run(R"({"cmd":"tap","object":"b_go"})");
  ASSERT_TRUE(r["ok"]) << r;
  EXPECT_FLOAT_EQ(r["x"].get<float>(), 1280 - 40 - 80);
  EXPECT_FLOAT_EQ(r["y"].get<float>(), 720 - 40 - 80);
  EXPECT_FLOAT_EQ(engine_.find("Target")->getComponent<Probe>()->hits, 4);
  EXPECT_TRUE(taps().empty());
}

// The screen range is half open: x = 1280 is already outside a 1280 wide screen, and so is y =
// -0.5. FarAway projects to 640 + 500 * 72 = 36640. A refused tap must leave the frame counter
// alone, so a script's timing does not shift.
TEST_F(InputCommands, TapOffScreenIsRefusedAndRunsNoFrames) {
  const int64_t before = frame();
  for (const char* line : {R"({"cmd":"tap","object":"FarAway"})", R"({"cmd":"tapAt","x":1280,"y":10})",
                           R"({"cmd":"tapAt","x":5,"y":-0.5})"}) {
    const Json r = run(line);
    EXPECT_FALSE(r["ok"]) << line;
    EXPECT_NE(r["error"].get<std::string>().find("off screen"), std::string::npos) << r;
  }
  EXPECT_EQ(frame(), before);
}

TEST_F(InputCommands, TapWaitsForEarlierInputAndRefusesWhileThePointerIsHeld) {
  run(R"({"cmd":"pointer","down":true,"x":10,"y":10})");
  EXPECT_NE(run(R"({"cmd":"tap","object":"Crate"})").value("error", "").find("held"), std::string::npos);
  run(R"({"cmd":"pointer","down":false})");
  // Drops what the log holds of the first press, so that the comparison below starts with its
  // release.
  taps();
  const int64_t before = frame();
  const Json r = run(R"({"cmd":"tap","object":"Crate"})");
  ASSERT_TRUE(r["ok"]) << r;
  // The release of the earlier press takes one frame of its own; the tap's two follow.
  EXPECT_EQ(r["frame"], before + 3);
  EXPECT_EQ(taps(), (std::vector<std::string>{"up @" + std::to_string(before + 1),
                                              "down Crate @" + std::to_string(before + 2),
                                              "up @" + std::to_string(before + 3)}));
}

// The same spot as the Crate tap, given in pixels: (856 - 640) / 72 = 3 and (360 - 288) / 72 = 1,
// the centre of the collider.
TEST_F(InputCommands, TapAtAScreenPoint) {
  const int64_t before = frame();
  const Json r = run(R"({"cmd":"tapAt","x":856,"y":288})");
  ASSERT_TRUE(r["ok"]) << r;
  EXPECT_EQ(r["frame"], before + 2);
  EXPECT_EQ(taps().front(), "down Crate @" + std::to_string(before + 1));
}

// Unlike a tap, a pointer command only prepares input, and the test has to run a frame before
// Input shows it. That lets a script hold or drag across as many frames as it likes.
TEST_F(InputCommands, PointerPressMoveAndReleaseRunNoFrames) {
  const int64_t before = frame();
  EXPECT_TRUE(run(R"({"cmd":"pointer","down":true,"x":100,"y":200})")["ok"]);
  EXPECT_EQ(frame(), before);
  driver_.runFrames(1);
  EXPECT_TRUE(Input::pointerDown());
  EXPECT_TRUE(run(R"({"cmd":"pointer","down":true,"x":120,"y":210})")["ok"]);
  driver_.runFrames(1);
  EXPECT_TRUE(Input::pointerHeld());
  EXPECT_FALSE(Input::pointerDown()) << "a second down:true is a move";
  EXPECT_EQ(Input::pointerPosition(), Vec2(120, 210));
  const Json up = run(R"({"cmd":"pointer","down":false})");
  EXPECT_EQ(up["x"], 120) << "a release without a point stays where it is";
  driver_.runFrames(1);
  EXPECT_TRUE(Input::pointerUp());
}

// The steps share one engine and build on each other. The stick goes first and is then cleared,
// because a stick other than (0, 0) would hide the keys tested after it.
TEST_F(InputCommands, StickKeySecondaryAndText) {
  const Json stick = run(R"({"cmd":"stick","h":3,"v":-0.5})");
  // The answer reports the value in use, not the one sent: 3 is cut to 1, while -0.5 is in range
  // and comes back unchanged.
  EXPECT_EQ(stick["h"], 1);
  EXPECT_EQ(stick["v"], -0.5);
  driver_.runFrames(1);
  EXPECT_EQ(Input::axes(), Vec2(1, -0.5f));
  run(R"({"cmd":"stick","h":0,"v":0})");
  EXPECT_EQ(run(R"({"cmd":"key","key":"Down","down":true})")["key"], "Down");
  // Key names are accepted in another case, and the answer gives the engine's own spelling.
  EXPECT_EQ(run(R"({"cmd":"key","key":"A","down":true})")["key"], "a");
  run(R"({"cmd":"secondary","down":true})");
  driver_.runFrames(1);
  // Down and A together give (-1, -1), brought back to length 1.
  EXPECT_EQ(Input::axes(), Vec2(-0.70710678f, -0.70710678f));
  EXPECT_TRUE(Input::keyDown(Key::Down));
  EXPECT_TRUE(Input::secondaryHeld());

  // Text sent with no field focused is still answered, with a null "focused". The tap on Field
  // then gives it the focus, and the text needs one more frame before it is read from the field.
  EXPECT_EQ(run(R"({"cmd":"text","text":"nobody"})")["focused"], nullptr);
  run(R"({"cmd":"tap","object":"Field"})");
  EXPECT_EQ(run(R"({"cmd":"text","text":"Hero"})")["focused"], "Field");
  driver_.runFrames(1);
  EXPECT_EQ(engine_.find("Field")->getComponent<InputField>()->text, "Hero");
}

// The second string is only a fragment to look for, so the wording around it may change without
// breaking the case.
struct BadCase {
  std::string line;
  std::string says;
};

// Inherits the whole fixture, so the bad lines meet a loaded scene and a working Input module, and
// the errors come from the lines themselves.
class BadInputCommand : public InputCommands, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadInputCommand, AnswersWithAMessage) {
  const Json r = run(GetParam().line);
  EXPECT_FALSE(r["ok"]) << GetParam().line;
  // The empty default makes an answer without "error" fail the search instead of throwing.
  EXPECT_NE(r.value("error", "").find(GetParam().says), std::string::npos) << r;
}

// Covers missing fields, unknown names and wrong types. A number is not accepted for "down", even
// 1, nor a word for "h". No name function is given, so the tests are numbered in list order and a
// new case is best added at the end.
INSTANTIATE_TEST_SUITE_P(Lines, BadInputCommand,
                         ::testing::Values(BadCase{R"({"cmd":"tap"})", "expected \"object\""},
                                           BadCase{R"({"cmd":"tap","object":"Ghost"})", "no object \"Ghost\""},
                                           BadCase{R"({"cmd":"tapAt","x":3})", "expected \"x\" and \"y\""},
                                           BadCase{R"({"cmd":"pointer","x":3,"y":4})", "expected \"down\""},
                                           BadCase{R"({"cmd":"pointer","down":true})", "expected \"x\" and \"y\""},
                                           BadCase{R"({"cmd":"stick","h":"left","v":0})", "expected \"h\" and \"v\""},
                                           BadCase{R"({"cmd":"key","key":"Hyper","down":true})", "unknown key \"Hyper\""},
                                           BadCase{R"({"cmd":"key","key":"a"})", "expected \"key\""},
                                           BadCase{R"({"cmd":"secondary","down":1})", "expected \"down\""},
                                           BadCase{R"({"cmd":"text","text":5})", "expected \"text\""}));

// Has its own suite name because GoogleTest does not allow TEST and TEST_F to share one. The
// commands are registered on an engine that was never given an Input module, and must answer with
// an error there.
TEST(InputCommandsAlone, WithoutAnInputModuleTheyAnswerWithAMessage) {
  Engine engine{EngineConfig{"", 3}};
  Driver driver(engine, nullptr, 1.0f / 60.0f);
  registerInputCommands(driver);
  const Json r = Json::parse(driver.handleLine(R"({"cmd":"tapAt","x":1,"y":1})"));
  EXPECT_FALSE(r["ok"]);
  EXPECT_NE(r["error"].get<std::string>().find("no input module"), std::string::npos);
}

}  // namespace
}  // namespace rb::test
