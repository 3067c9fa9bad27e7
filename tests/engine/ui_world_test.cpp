// The interface laid out in the world: where a world canvas lands on screen, which widget a
// point hits as its page moves, the draw order it shares with sprites, and the driver
// reaching its widgets after a page slides.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/core/Reflection.h"
#include "engine/driver/Driver.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderModule.h"
#include "engine/graphics/Screen.h"
#include "engine/graphics/SpriteLibrary.h"
#include "engine/input/Input.h"
#include "engine/input/InputCommands.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PageSlider.h"
#include "engine/ui/WorldCanvas.h"
#include "pixel_check.h"

namespace rb::test {

// World taps as the menu takes them: presses the interface took are skipped.
class WorldTapLog : public Component {
  RB_COMPONENT(WorldTapLog)
public:
  // One entry for each press that reached the world, "nothing" included, so a press that should
  // have been skipped shows up even over empty ground.
  std::vector<std::string> seen;
  // Polls the static input state once a frame. The scene needs a main camera, since its pointer is
  // used unchecked as soon as a press gets past the first line.
  void update() override {
    if (!Input::pointerDown() || Input::pointerOverUi()) return;
    const Vec3 at = Camera::main()->screenToWorld(Input::pointerPosition());
    const Collider2D* hit = Physics2D::overlapPoint(at.xy());
    seen.push_back(hit ? hit->gameObject()->name : "nothing");
  }
};
RB_REGISTER(WorldTapLog) {}

namespace {

// 1280x720 with 50 px per unit. Each page's canvas is 8 x 6 units (400 x 300 canvas px),
// centred on its page; with its page in view it covers x 440..840, y 210..510. On it:
// Field x 490..790, y 230..290 (page 1 only); b_next / b_ok x 720..820, y 430..490.
// The screen overlay's b_screen covers x 610..670, y 330..390 over both.
const char* kScene = R"({"objects": [
  {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "orthographicSize": 7.2}]},
  {"name": "Target", "components": [{"type": "Probe", "label": "t"}]},
  {"name": "Taps", "components": [{"type": "WorldTapLog"}]},
  {"name": "Crate", "position": [10, 5], "components": [{"type": "BoxCollider2D", "size": [2, 2]}]},
  {"name": "Menu", "components": [{"type": "PageSlider", "step": [-20, 0], "pageCount": 2, "slideSeconds": 0.5}],
   "children": [
    {"name": "Page0", "children": [
      {"name": "Canvas0", "position": [0, 0, -1],
       "components": [{"type": "WorldCanvas", "size": [400, 300], "pixelsPerUnit": 50}],
       "children": [
        {"name": "Panel0", "components": [{"type": "UIImage"}]},
        {"name": "b_next", "components": [
           {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
            "anchoredPosition": [-20, 20], "sizeDelta": [100, 60]},
           {"type": "UIButton", "onClick": [{"target": {"ref": "Menu"}, "component": "PageSlider", "op": "NextPage"}]}]}]}]},
    {"name": "Page1", "position": [20, 0], "children": [
      {"name": "Canvas1", "position": [0, 0, -1],
       "components": [{"type": "WorldCanvas", "size": [400, 300], "pixelsPerUnit": 50}],
       "children": [
        {"name": "Panel1", "components": [{"type": "UIImage"}]},
        {"name": "Field", "components": [
           {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
            "anchoredPosition": [0, -20], "sizeDelta": [300, 60]},
           {"type": "InputField", "characterLimit": 12}]},
        {"name": "b_ok", "components": [
           {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
            "anchoredPosition": [-20, 20], "sizeDelta": [100, 60]},
           {"type": "UIButton", "onClick": [{"target": {"ref": "Target"}, "component": "Probe", "op": "Hit", "arg": 1}]}]}]}]}]},
  {"name": "Overlay", "components": [{"type": "Canvas"}], "children": [
    {"name": "b_screen", "components": [{"type": "RectTransform", "sizeDelta": [60, 60]}, {"type": "UIButton"}]}]}
]})";

class WorldUi : public EngineTest {
protected:
  // The input module joins the engine before the scene loads, and one frame runs before any test
  // body, so tests begin with components that have already been updated.
  void SetUp() override {
    EngineTest::SetUp();
    Screen::setSize(1280, 720);
    input_ = static_cast<Input*>(&engine_.addModule(std::make_unique<Input>()));
    load(kScene);
    frame();
  }
  void TearDown() override { Screen::setSize(1280, 720); }
  void frame() { engine_.runFrame(1.0f / 60.0f); }
  // Turns "no widget" into the word "null", which lets a table of expected names cover misses as
  // well.
  std::string hitAt(Vec2 p) {
    const GameObject* o = EventSystem::widgetAt(p);
    return o ? o->name : "null";
  }
  // Moves the menu root directly, without PageSlider and without running a frame. Page1 sits at x
  // = 20 under the root, so -20 brings it to the middle of the view.
  void showPage(float rootX) { engine_.find("Menu")->setLocalPosition({rootX, 0, 0}); }

  // Borrowed: the engine owns the module, which was moved into it.
  Input* input_ = nullptr;
};

// ---- Where a world canvas lands ----

struct BoxCase {
  std::string name;
  Vec2 screen;
  // Half the view's height in world units, so pixels per unit are screen height / (2 * size): 720
  // / 14.4 = 50.
  float orthographicSize;
  Vec2 camera;
  std::string canvasKeys;  // the canvas object's position and scale, WorldCanvas pivot
  ScreenRect rect;
  // Screen pixels per canvas pixel on each axis. The two differ when the canvas is stretched
  // unevenly.
  Vec2 unit;
};

class WorldCanvasBox : public EngineTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(WorldCanvasBox, IsTheCanvasRectangleSeenThroughTheCamera) {
  const BoxCase& c = GetParam();
  Screen::setSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
  load(R"({"objects": [
    {"name": "Cam", "position": [)" + std::to_string(c.camera.x) + ", " + std::to_string(c.camera.y) +
       R"(, -10], "components": [{"type": "Camera", "orthographicSize": )" + std::to_string(c.orthographicSize) + R"(}]},
    {"name": "WC", )" + c.canvasKeys + R"(}]})");
  UiBox box;
  // Stops here on failure, since the comparisons below would read a box that was never filled in.
  ASSERT_TRUE(Canvas::boxOf(*engine_.find("WC"), &box));
  EXPECT_NEAR(box.rect.x, c.rect.x, 1e-2f);
  EXPECT_NEAR(box.rect.y, c.rect.y, 1e-2f);
  EXPECT_NEAR(box.rect.width, c.rect.width, 1e-2f);
  EXPECT_NEAR(box.rect.height, c.rect.height, 1e-2f);
  EXPECT_NEAR(box.unit.x, c.unit.x, 1e-4f);
  EXPECT_NEAR(box.unit.y, c.unit.y, 1e-4f);
  // This fixture has no TearDown of its own, so the static screen size is put back here.
  Screen::setSize(1280, 720);
}

// 400 x 300 canvas pixels at 50 per unit: 8 x 6 world units.
#define RB_WC(keys, pivot) \
  keys R"(, "components": [{"type": "WorldCanvas", "size": [400, 300], "pixelsPerUnit": 50, "pivot": )" pivot "}]"
// In the second case the canvas centre is 2 units left of and 1 below the camera, at screen (440,
// 460); half of 800x600 off that gives the corner (40, 160). In the third the canvas corner lands
// at x 1170 + 75 = 1245 and y 540 - 75 = 465, and 225 px of height put the top at 240. Its units
// are 1200 / 400 = 3 and 225 / 300 = 0.75. Mirroring must leave both width and unit positive, or
// hit tests against the box would have to cope with negative sizes.
INSTANTIATE_TEST_SUITE_P(Cameras, WorldCanvasBox, ::testing::Values(
    // 50 px per unit: one canvas pixel is one screen pixel.
    BoxCase{"CentredAt720p", {1280, 720}, 7.2f, {0, 0}, RB_WC(R"("position": [0, 0])", "[0.5, 0.5]"),
            {440, 210, 400, 300}, {1, 1}},
    // 100 px per unit, the view centred on (2, 1).
    BoxCase{"CameraMovedAndZoomed", {1280, 720}, 3.6f, {2, 1}, RB_WC(R"("position": [0, 0])", "[0.5, 0.5]"),
            {40, 160, 800, 600}, {2, 2}},
    // 75 px per unit; 16 x 3 units with the bottom-left corner at (1, 1).
    BoxCase{"WideScreenStretchedFromItsCorner", {2340, 1080}, 7.2f, {0, 0},
            RB_WC(R"("position": [1, 1], "scale": [2, 0.5, 1])", "[0, 0]"), {1245, 240, 1200, 225}, {3, 0.75f}},
    BoxCase{"MirroredReadsAsUnmirrored", {1280, 720}, 7.2f, {0, 0},
            RB_WC(R"("position": [0, 0], "scale": [-1, 1, 1])", "[0.5, 0.5]"), {440, 210, 400, 300}, {1, 1}}),
    [](const ::testing::TestParamInfo<BoxCase>& i) { return i.param.name; });
#undef RB_WC

// Without a camera there is no mapping from world to screen. The failure has to carry down from
// the canvas to its children, so the box asked for is the panel's, and the point tried is the
// screen centre.
TEST_F(EngineTest, AWorldCanvasWithoutACameraIsNeitherPlacedNorHit) {
  Screen::setSize(1280, 720);
  load(R"({"objects": [{"name": "WC", "components": [{"type": "WorldCanvas"}],
                        "children": [{"name": "Panel", "components": [{"type": "UIImage"}]}]}]})");
  UiBox box;
  EXPECT_FALSE(Canvas::boxOf(*engine_.find("Panel"), &box));
  EXPECT_EQ(EventSystem::widgetAt({640, 360}), nullptr);
}

// ---- Hit-testing as the page moves ----

struct HitCase {
  Vec2 point;
  std::string page0, page1;  // the widget hit with each page in view
};

// The same points are tried twice, with the root moved in between and no frame run. The hit test
// therefore has to follow the current transforms; boxes remembered from the last frame would still
// give page 0's widgets.
TEST_F(WorldUi, PointsHitTheWidgetsOfThePageInViewAndTheScreenOverlayFirst) {
  const std::vector<HitCase> cases = {
      {{640, 360}, "b_screen", "b_screen"},  // the screen canvas lies over the world
      {{770, 460}, "b_next", "b_ok"},
      {{500, 300}, "Panel0", "Panel1"},
      {{640, 260}, "Panel0", "Field"},
      {{819, 489}, "b_next", "b_ok"},        // the last pixel inside
      {{821, 460}, "Panel0", "Panel1"},      // just right of the button
      {{300, 360}, "null", "null"},          // beside the canvas
      {{1140, 110}, "null", "null"},         // over the world crate
  };
  for (const HitCase& c : cases) EXPECT_EQ(hitAt(c.point), c.page0) << c.point.x << ", " << c.point.y;
  showPage(-20);  // the menu root moved as the game moves it
  for (const HitCase& c : cases) EXPECT_EQ(hitAt(c.point), c.page1) << c.point.x << ", " << c.point.y;
}

// The crate at (10, 5) is seen at x 640 + 500 = 1140, y 360 - 250 = 110. Each press and release
// gets its own frame, so the second press starts from a released pointer.
TEST_F(WorldUi, APressOnAWorldWidgetIsTheInterfacesAndTheWorldSkipsIt) {
  auto* taps = engine_.find("Taps")->getComponent<WorldTapLog>();
  input_->pressPointer(0, {500, 300});  // the panel of page 0
  frame();
  EXPECT_TRUE(Input::pointerOverUi());
  input_->releasePointer(0, {500, 300});
  frame();
  input_->pressPointer(0, {1140, 110});  // the crate, beside every canvas
  frame();
  EXPECT_FALSE(Input::pointerOverUi());
  input_->releasePointer(0, {1140, 110});
  frame();
  // A single entry proves both halves: had the panel press leaked through, it would have logged
  // "nothing" first, as no collider lies there.
  EXPECT_EQ(taps->seen, (std::vector<std::string>{"Crate"}));
}

TEST_F(WorldUi, AFieldOnAPageThatMovedIsFocusedAtItsNewPlaceOnly) {
  // Press and release both arrive before the same frame, so a tap shorter than a frame has to
  // count.
  auto tap = [this](Vec2 p) {
    input_->pressPointer(0, p);
    input_->releasePointer(0, p);
    frame();
    frame();
  };
  // This point lies inside the field's box once page 1 is in view, and above b_screen, which
  // starts at y 330. For now it meets Panel0.
  tap({640, 260});
  EXPECT_EQ(InputField::focused(), nullptr) << "page 0 is in view: the field is 20 units away";
  showPage(-20);
  tap({640, 260});
  // Has to stop on null, because the next line dereferences the focused field.
  ASSERT_NE(InputField::focused(), nullptr);
  EXPECT_EQ(InputField::focused()->gameObject()->name, "Field");
  // Typed text reaches the field during the following frame, so its value is read after that. Four
  // letters stay under the limit of 12.
  input_->typeText("Kara");
  frame();
  EXPECT_EQ(engine_.find("Field")->getComponent<InputField>()->text, "Kara");
}

// ---- Drawn in the world's order ----

SpriteDef square(const char* name, Color fill) {
  SpriteDef s;
  s.name = name;
  s.size = {2, 2};
  s.shapes.push_back(makeRect({1, 1}, {2, 2}, fill));
  return s;
}

TEST_F(EngineTest, AWorldCanvasIsDrawnAmongSpritesBySortingOrderThenDepth) {
  // The library is shared by the whole process, hence the distinctive names. The sprites are added
  // before the scene that refers to them by name.
  SpriteLibrary::shared().add(square("test_wui_blue", {0, 0, 1, 1}));
  SpriteLibrary::shared().add(square("test_wui_green", {0, 1, 0, 1}));
  SpriteLibrary::shared().add(square("test_wui_yellow", {1, 1, 0, 1}));
  Screen::setSize(200, 100);
  // 10 px per unit; the red canvas covers x 50..150, y 20..80.
  load(R"({"objects": [
    {"name": "Cam", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 5,
                                                            "backgroundColor": "#000000"}]},
    {"name": "Above", "position": [-3, 0], "components": [{"type": "SpriteRenderer", "sprite": "test_wui_blue", "sortingOrder": 10}]},
    {"name": "Below", "position": [0, 0], "components": [{"type": "SpriteRenderer", "sprite": "test_wui_green", "sortingOrder": 0}]},
    {"name": "Farther", "position": [3, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "test_wui_yellow", "sortingOrder": 5}]},
    {"name": "Outside", "position": [7, 0], "components": [{"type": "SpriteRenderer", "sprite": "test_wui_green", "sortingOrder": 0}]},
    {"name": "WC", "position": [0, 0, -1], "components": [{"type": "WorldCanvas", "size": [100, 60], "pixelsPerUnit": 10, "sortingOrder": 5}],
     "children": [{"name": "Panel", "components": [{"type": "UIImage", "color": "#ff0000"}]}]}]})");
  // The scene is updated once before it is drawn. The image then has the same 200x100 size as the
  // screen, so the pixel positions below follow from the world ones: x = -3 is 100 - 30 = 70.
  engine_.runFrame(1.0f / 60.0f);
  RenderModule module;
  const Renderer2D* shot = module.renderOffscreen(200, 100);
  ASSERT_NE(shot, nullptr);
  const Rgba8 red{255, 0, 0, 255};
  EXPECT_TRUE(pixelNear(shot->readPixel(70, 50), {0, 0, 255, 255}, 8)) << "a higher sorting order covers the canvas";
  EXPECT_TRUE(pixelNear(shot->readPixel(100, 50), red, 8)) << "the canvas covers a lower sorting order";
  // Both have order 5, so depth decides: the canvas at z -1 is 9 units from the camera at z -10,
  // the sprite at z 0 is 10.
  EXPECT_TRUE(pixelNear(shot->readPixel(130, 50), red, 8)) << "same order: the nearer canvas covers the sprite";
  // Clear of every sprite and near the canvas corner. The panel has no RectTransform, so red here
  // shows that such a widget fills its parent.
  EXPECT_TRUE(pixelNear(shot->readPixel(60, 30), red, 8));
  EXPECT_TRUE(pixelNear(shot->readPixel(170, 50), {0, 255, 0, 255}, 8)) << "beside the canvas the world shows";
  EXPECT_TRUE(pixelNear(shot->readPixel(100, 10), {0, 0, 0, 255}, 8)) << "above the canvas";
  Screen::setSize(1280, 720);
}

// ---- Pages ----

TEST_F(WorldUi, PagesSlideInUnscaledTimeAndStopAtTheEnds) {
  auto* slider = engine_.find("Menu")->getComponent<PageSlider>();
  const auto rootX = [this] { return engine_.find("Menu")->localPosition().x; };
  engine_.time().timeScale = 0;  // a paused game: the menu still slides
  EXPECT_EQ(slider->NextPage(), 1);
  // 15 frames of 1/60 s make 0.25 s. A linear slide would be at exactly -10 here, which is why the
  // next check asks for less than that.
  for (int i = 0; i < 15; ++i) frame();  // a quarter second of 0.5
  EXPECT_LT(rootX(), -10) << "eased: more than half way after a quarter";
  EXPECT_GT(rootX(), -20);
  EXPECT_TRUE(slider->IsSliding());
  // 31 frames in all come to about 0.517 s, one more than the slide needs, so rounding in the
  // summed time can't leave it unfinished.
  for (int i = 0; i < 16; ++i) frame();
  EXPECT_FLOAT_EQ(rootX(), -20);
  EXPECT_FALSE(slider->IsSliding());

  struct Step {
    int page;  // asked for
    int shown;
  };
  // With two pages the request is clamped to 0..1 and the page really shown is returned: 5 gives
  // 1, which is already in view, and -3 gives 0. The 40 frames after each, about 0.67 s, outlast
  // the slide.
  for (const Step& s : {Step{5, 1}, Step{-3, 0}, Step{1, 1}}) {
    EXPECT_EQ(slider->ShowPage(s.page), s.shown) << s.page;
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_FLOAT_EQ(rootX(), -20.0f * static_cast<float>(s.shown)) << s.page;
  }
  slider->slideSeconds = 0;
  // Starts from page 1, where the loop ended. No frame runs before the check, so the call itself
  // has to move the root.
  slider->PreviousPage();
  EXPECT_FLOAT_EQ(rootX(), 0) << "no slide time: at once";
}

// ---- Through the driver ----

class WorldUiDriver : public WorldUi {
protected:
  // The base scene and its input module come first, then the commands that act on them are
  // registered with the driver.
  void SetUp() override {
    WorldUi::SetUp();
    registerInputCommands(driver_);
  }
  // One command line in, one JSON answer out. An answer that isn't JSON throws and fails the test.
  Json run(const std::string& line) { return Json::parse(driver_.handleLine(line)); }
  // Built before SetUp runs, which works because the engine it refers to belongs to a base class
  // and so is constructed earlier. It is given the same 1/60 s as frame().
  Driver driver_{engine_, nullptr, 1.0f / 60.0f};
};

TEST_F(WorldUiDriver, TapsFollowTheFieldAndButtonsToTheirPageAfterItSlides) {
  EXPECT_EQ(run(R"({"cmd":"tap","object":"Field"})")["ok"], false) << "off screen while page 0 is shown";
  const Json next = run(R"({"cmd":"tap","object":"b_next"})");
  ASSERT_EQ(next["ok"], true) << next;
  // The answer reports where the tap landed, the middle of the button's box: x (720 + 820) / 2, y
  // (430 + 490) / 2.
  EXPECT_FLOAT_EQ(next["x"].get<float>(), 770);
  EXPECT_FLOAT_EQ(next["y"].get<float>(), 460);
  // Longer than the 0.5 s slide; until it ends the field is not yet at its final place.
  run(R"({"cmd":"seconds","s":0.6})");
  const Json menu = run(R"({"cmd":"object","name":"Menu"})");
  EXPECT_NEAR(menu["object"]["localPosition"][0].get<float>(), -20, 1e-4f) << menu;

  const Json field = run(R"({"cmd":"tap","object":"Field"})");
  ASSERT_EQ(field["ok"], true) << field;
  EXPECT_FLOAT_EQ(field["x"].get<float>(), 640);
  // The middle of y 230..290, measured after the slide. The field's own local layout never
  // changed; its page's root did.
  EXPECT_FLOAT_EQ(field["y"].get<float>(), 260);
  EXPECT_EQ(run(R"({"cmd":"text","text":"Ragnhild"})")["focused"], "Field");
  run(R"({"cmd":"frames","n":1})");
  EXPECT_EQ(run(R"({"cmd":"get","object":"Field","component":"InputField","field":"text"})")["value"], "Ragnhild");

  // Where page 0's button was, page 1's now answers.
  ASSERT_EQ(run(R"({"cmd":"tapAt","x":770,"y":460})")["ok"], true);
  // The button passes 1 to Hit, so a total of 1 means that it fired once and that none of the
  // earlier taps reached it.
  EXPECT_FLOAT_EQ(engine_.find("Target")->getComponent<Probe>()->hits, 1);
  EXPECT_EQ(engine_.find("Menu")->getComponent<PageSlider>()->page, 1) << "b_next is off screen now";
}

}  // namespace
}  // namespace rb::test
