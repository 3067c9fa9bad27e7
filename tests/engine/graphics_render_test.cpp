// The render module over a scene: draw order, transforms, labels, lines, the registry of
// drawables and the screen layers, checked on pixels of an offscreen frame.
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/RenderModule.h"
#include "engine/graphics/Screen.h"
#include "engine/graphics/ScreenLayer.h"
#include "engine/graphics/SpriteLibrary.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/graphics/TextMesh.h"
#include "engine/pixel_check.h"

namespace rb {
namespace {

using test::pixelNear;

// Loads small scenes from JSON, draws them offscreen and compares single pixels, or counts of
// inked pixels, with what the scene should give. A test calls load() to build the scene in
// engine_, then render() to fill frame_, and only then reads through atWorld(), at() or the ink
// helpers; a change to the scene shows up after another render(). The parameterised suites send
// rows of a table down the same path. Sprite library, screen size and log lines outlive a single
// test, so SetUp() prepares them and TearDown() puts the screen size and log echo back.
const Rgba8 kRed{255, 0, 0, 255};
const Rgba8 kBlue{0, 0, 255, 255};
const Rgba8 kGreen{0, 255, 0, 255};
const Rgba8 kYellow{255, 255, 0, 255};
// The same colour as the camera's #203040 in load(). The ink helpers count whatever differs from
// it, so the two must change together.
const Rgba8 kBackground{0x20, 0x30, 0x40, 255};

// Shapes are placed from the sprite's lower left corner: a 2 x 2 rectangle centred at (1, 1) fills
// 0..2 both ways. The sprite itself is centred on its object, so one at x = -2 covers world x
// -3..-1.
SpriteDef square(const char* name, Color fill) {
  SpriteDef s;
  s.name = name;
  s.size = {2, 2};
  s.shapes.push_back(makeRect({1, 1}, {2, 2}, fill));
  return s;
}

// Red top-left, blue top-right, green bottom-left, yellow bottom-right; 2 x 2 units.
SpriteDef quarters() {
  SpriteDef s;
  s.name = "test_quarters";
  s.size = {2, 2};
  // y grows upwards inside a sprite, so the rectangles centred at y = 1.5 are the top row. Four
  // different colours make a turn and a mirroring tell apart.
  s.shapes = {makeRect({0.5f, 1.5f}, {1, 1}, {1, 0, 0, 1}), makeRect({1.5f, 1.5f}, {1, 1}, {0, 0, 1, 1}),
              makeRect({0.5f, 0.5f}, {1, 1}, {0, 1, 0, 1}), makeRect({1.5f, 0.5f}, {1, 1}, {1, 1, 0, 1})};
  return s;
}

// 200 x 200 pixels, camera half-height 5: 20 px per unit, world (0, 0) at pixel (100, 100).
class RenderScene : public ::testing::Test {
protected:
  static constexpr int kSide = 200;

  void SetUp() override {
    setLogEcho(false);
    // Throws away lines left from earlier, since tests count the lines logged from here on.
    takeLogLines();
    Screen::setSize(kSide, kSide);
    SpriteLibrary& lib = SpriteLibrary::shared();
    // The art is registered before a scene names it; a name the library lacks draws nothing and
    // logs a line.
    lib.add(square("test_red", {1, 0, 0, 1}));
    lib.add(square("test_blue", {0, 0, 1, 1}));
    lib.add(quarters());
  }
  void TearDown() override {
    // The screen size is shared state, so it goes back to 1280 x 720 for whatever test runs next
    // in this process.
    Screen::setSize(1280, 720);
    setLogEcho(true);
  }

  // objects: the JSON objects after the camera.
  void load(const std::string& objects) {
    // The camera's half-height of 5 makes the view 10 units high, and 200 px / 10 gives the 20 px
    // per unit that atWorld() counts on. The comma is added only when objects follow, as JSON
    // allows none before the closing bracket.
    const std::string json = R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": "#203040"}]})" +
                             (objects.empty() ? "" : ", " + objects) + "]}";
    std::string error;
    ASSERT_TRUE(engine_.loadSceneFromJson("Test", json, &error)) << error;
  }
  void render() {
    // The frame goes into a member rather than being returned, because a fatal gtest assertion
    // needs a function returning void.
    frame_ = module_.renderOffscreen(kSide, kSide);
    ASSERT_NE(frame_, nullptr);
  }
  // The pixel over a world point.
  Rgba8 atWorld(float x, float y) const {
    // World y points up and pixel rows count down, hence the minus: world (-2, 1.5) is pixel (60,
    // 70). The cast cuts off fractions, so probes are best kept clear of edges.
    return frame_->readPixel(static_cast<int>(100 + 20 * x), static_cast<int>(100 - 20 * y));
  }
  Rgba8 at(int x, int y) const { return frame_->readPixel(x, y); }
  // A root object of the running scene by name, inactive ones too.
  GameObject* root(const std::string& name) {
    // Goes through the scene's root list, so children are not found; of two roots with one name
    // the first is returned.
    for (size_t i = 0; i < engine_.activeScene().rootCount(); ++i)
      if (engine_.activeScene().root(i)->name == name) return engine_.activeScene().root(i);
    return nullptr;
  }
  // Rows from the first to the last with ink in the rectangle; 0 when there is none.
  int inkHeight(int x0, int y0, int x1, int y1) const {
    // -1 marks that no inked row has been met. Empty rows between inked ones count too: ink in
    // rows 3 and 9 alone gives 9 - 3 + 1 = 7.
    int first = -1, last = -1;
    for (int y = y0; y < y1; ++y)
      if (inkIn(x0, y, x1, y + 1) > 0) {
        if (first < 0) first = y;
        last = y;
      }
    return first < 0 ? 0 : last - first + 1;
  }
  // Pixels of the rectangle that differ from the background by more than a little.
  int inkIn(int x0, int y0, int x1, int y1) const {
    // The right and bottom bounds are exclusive, so (x, y, x + 1, y + 1) is one pixel. A tolerance
    // of 24 keeps the faintest soft edges of text from counting as ink.
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += !pixelNear(at(x, y), kBackground, 24);
    return n;
  }

  Engine engine_{EngineConfig{"", 7}};
  RenderModule module_;
  // Null until render() has run; the pixel helpers read through it unchecked.
  Renderer2D* frame_ = nullptr;
};

// ---- Draw order ----

enum class Kind { Sprite, Line };
// One renderer of an overlapping pair. The camera stands at z = -10, so a smaller z is nearer to
// it.
struct Item {
  Kind kind;
  int order;
  float z;
};
struct StackCase {
  const char* name;
  Item red;   // created first, covers x -1..1
  Item blue;  // created second, covers x 0..2
  bool blueOnTop;
};
// gtest finds this by argument type when it prints a parameter, so it must stay in the namespace
// of the struct. Failures then show the case's name instead of raw bytes.
void PrintTo(const StackCase& c, std::ostream* os) { *os << c.name; }

// Both kinds cover two units across, centred on x: a 2 x 2 sprite, or a line from -1 to 1 in the
// object's own space. The same probes therefore suit either kind. The sprite name is used only for
// sprites and the hex colour only for lines.
std::string itemJson(const char* name, const Item& item, float x, const char* sprite, const char* hex) {
  const std::string pos = "[" + std::to_string(x) + ", 0, " + std::to_string(item.z) + "]";
  const std::string order = std::to_string(item.order);
  if (item.kind == Kind::Sprite)
    return std::string(R"({"name": ")") + name + R"(", "position": )" + pos +
           R"(, "components": [{"type": "SpriteRenderer", "sprite": ")" + sprite + R"(", "sortingOrder": )" + order +
           "}]}";
  return std::string(R"({"name": ")") + name + R"(", "position": )" + pos +
         R"(, "components": [{"type": "LineRenderer", "useWorldSpace": false, "points": [[-1, 0], [1, 0]],
            "width": 1, "color": ")" + hex + R"(", "sortingOrder": )" + order + "}]}";
}

// The fixture is not parameterised itself; adding WithParamInterface gives TEST_P both the scene
// helpers and GetParam().
class DrawOrder : public RenderScene, public ::testing::WithParamInterface<StackCase> {};

TEST_P(DrawOrder, TheLaterOfTwoOverlappingRenderersShowsOnTop) {
  const StackCase& c = GetParam();
  // Red comes first in the JSON and so is created first, which is what the tie-breaking cases rest
  // on. Blue sits one unit to the right, leaving x 0..1 as the overlap.
  load(itemJson("Red", c.red, 0, "test_red", "#ff0000") + ", " + itemJson("Blue", c.blue, 1, "test_blue", "#0000ff"));
  render();
  EXPECT_TRUE(pixelNear(atWorld(0.5f, 0), c.blueOnTop ? kBlue : kRed, 2)) << "where they overlap";
  // The two outer probes show that both renderers were drawn. Without them a missing blue would
  // pass for blue lying underneath.
  EXPECT_TRUE(pixelNear(atWorld(-0.5f, 0), kRed, 2)) << "red alone";
  EXPECT_TRUE(pixelNear(atWorld(1.5f, 0), kBlue, 2)) << "blue alone";
}

// Together the rows fix the sort: sorting order first, then depth with the nearer on top, then
// creation. In OrderBeatsZ, red at order 1 and z 5 covers blue at order 0 and z -5. Sprites and
// lines share one ordering, so mixed pairs are here as well. The names become part of the test
// names and must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawOrder,
    ::testing::Values(
        StackCase{"HigherOrderOnTopThoughMadeFirst", {Kind::Sprite, 1, 0}, {Kind::Sprite, 0, 0}, false},
        StackCase{"HigherOrderMadeLater", {Kind::Sprite, 0, 0}, {Kind::Sprite, 1, 0}, true},
        StackCase{"NegativeOrders", {Kind::Sprite, -1, 0}, {Kind::Sprite, -2, 0}, false},
        StackCase{"NearerZOnTopThoughMadeFirst", {Kind::Sprite, 0, -1}, {Kind::Sprite, 0, 0}, false},
        StackCase{"FartherZUnderThoughMadeLater", {Kind::Sprite, 0, 0}, {Kind::Sprite, 0, 3}, false},
        StackCase{"OrderBeatsZ", {Kind::Sprite, 1, 5}, {Kind::Sprite, 0, -5}, false},
        StackCase{"CreationBreaksTies", {Kind::Sprite, 0, 0}, {Kind::Sprite, 0, 0}, true},
        StackCase{"LineAboveSpriteByOrder", {Kind::Sprite, 0, 0}, {Kind::Line, 1, 0}, true},
        StackCase{"LineUnderSpriteByZ", {Kind::Sprite, 0, 0}, {Kind::Line, 0, 1}, false},
        StackCase{"LinesByCreation", {Kind::Line, 0, 0}, {Kind::Line, 0, 0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A scene from JSON ----

TEST_F(RenderScene, BackgroundSpriteAndLabelLandWhereTheSceneSays) {
  // The positions have two numbers, with no z. The box covers world x -3..-1, pixels 40..80, so
  // the probe at -3.2 falls on pixel 36, just outside.
  load(R"({"name": "Box", "position": [-2, 0], "components": [{"type": "SpriteRenderer", "sprite": "test_red"}]},
          {"name": "t_Label", "position": [2, 1.5], "components": [
             {"type": "TextMesh", "text": "HI", "size": 1.5, "color": "#ffffff", "bold": true}]})");
  render();
  EXPECT_TRUE(pixelNear(atWorld(-2, 0), kRed, 2)) << "sprite centre";
  EXPECT_TRUE(pixelNear(atWorld(-2.8f, 0.8f), kRed, 2)) << "inside the sprite";
  EXPECT_TRUE(pixelNear(atWorld(-3.2f, 0), kBackground, 0)) << "past the sprite's edge";
  // Tolerance 0 asks for the exact clear colour, so even a faint tint in the corners or below the
  // centre fails.
  for (const auto& [x, y] : {std::pair{3, 3}, {196, 3}, {3, 196}, {196, 196}, {100, 150}})
    EXPECT_TRUE(pixelNear(at(x, y), kBackground, 0)) << "nothing at " << x << "," << y;
  // "HI" at 30 px high, centred on pixel (140, 70).
  EXPECT_GT(inkIn(115, 56, 165, 85), 150) << "text inside the label's box";
  // These two empty areas hold the label to its place: it may neither ride up nor run on to the
  // right, which an ink count inside the box alone would not notice.
  EXPECT_EQ(inkIn(115, 20, 165, 50), 0) << "nothing above the label";
  EXPECT_EQ(inkIn(170, 56, 200, 85), 0) << "nothing right of it";
}

// ---- Transforms of sprites ----

struct PoseCase {
  // The four colours are what shows in each quarter of the world around the origin after the
  // transform, not where the art has them before it.
  const char* name;
  std::string object;  // JSON of the object carrying the quarters sprite
  Rgba8 topLeft, topRight, bottomLeft, bottomRight;  // at world (-0.5, 0.5), (0.5, 0.5), ...
};
void PrintTo(const PoseCase& c, std::ostream* os) { *os << c.name; }

class SpritePose : public RenderScene, public ::testing::WithParamInterface<PoseCase> {};

// The probes sit in the middle of each one-unit quarter, ten pixels from the nearest edge, so soft
// edges cannot sway them.
TEST_P(SpritePose, WorldTransformPlacesTheArt) {
  const PoseCase& c = GetParam();
  load(c.object);
  render();
  EXPECT_TRUE(pixelNear(atWorld(-0.5f, 0.5f), c.topLeft, 2)) << "top left";
  EXPECT_TRUE(pixelNear(atWorld(0.5f, 0.5f), c.topRight, 2)) << "top right";
  EXPECT_TRUE(pixelNear(atWorld(-0.5f, -0.5f), c.bottomLeft, 2)) << "bottom left";
  EXPECT_TRUE(pixelNear(atWorld(0.5f, -0.5f), c.bottomRight, 2)) << "bottom right";
}

// Positive rotation is anticlockwise: blue goes from top right to top left. In the nested case the
// child's (0, 4) is halved to (0, 2), turned to (-2, 0) and moved by (2, 0) to the origin, while
// scales 0.5 and 2 cancel, so it must look like the plain quarter turn. The tint (0, 1, 1)
// multiplies each channel: red turns black, yellow turns green, blue and green stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpritePose,
    ::testing::Values(
        PoseCase{"Plain", R"({"name": "Q", "components": [{"type": "SpriteRenderer", "sprite": "test_quarters"}]})",
                 kRed, kBlue, kGreen, kYellow},
        PoseCase{"QuarterTurn",
                 R"({"name": "Q", "rotation": 90, "components": [{"type": "SpriteRenderer", "sprite": "test_quarters"}]})",
                 kBlue, kYellow, kRed, kGreen},
        PoseCase{"FlipX", R"({"name": "Q", "components": [{"type": "SpriteRenderer", "sprite": "test_quarters", "flipX": true}]})",
                 kBlue, kRed, kYellow, kGreen},
        PoseCase{"HalfTurnAboutYMirrors",
                 R"({"name": "Q", "rotation": [0, 180, 0], "components": [{"type": "SpriteRenderer", "sprite": "test_quarters"}]})",
                 kBlue, kRed, kYellow, kGreen},
        // The parent doubles the child: its top-right quarter now covers world (0..2, 0..2).
        // The parent's turn, scale and place carry the child to the origin, turned a quarter.
        PoseCase{"NestedTurnMoveAndScale",
                 R"({"name": "P", "position": [2, 0], "rotation": 90, "scale": 0.5, "children": [{"name": "Q",
                     "position": [0, 4], "scale": 2, "components": [{"type": "SpriteRenderer", "sprite": "test_quarters"}]}]})",
                 kBlue, kYellow, kRed, kGreen},
        PoseCase{"TintMultiplies",
                 R"({"name": "Q", "components": [{"type": "SpriteRenderer", "sprite": "test_quarters", "color": [0, 1, 1, 1]}]})",
                 Rgba8{0, 0, 0, 255}, kBlue, kGreen, kGreen}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Sprites by name ----

TEST_F(RenderScene, UnknownSpriteLogsOnceDrawsNothingAndSetSpriteTakesEffectAtOnce) {
  // Two renderers share the missing name and two frames are drawn, four chances to log it, yet one
  // line is expected.
  load(R"({"name": "A", "components": [{"type": "SpriteRenderer", "sprite": "test_no_such_art"}]},
          {"name": "B", "position": [3, 0], "components": [{"type": "SpriteRenderer", "sprite": "test_no_such_art"}]})");
  render();
  render();
  int mentions = 0;
  // Taking the lines also empties the log, so the check at the end of the test sees only what came
  // later.
  for (const std::string& line : takeLogLines()) mentions += line.find("test_no_such_art") != std::string::npos;
  EXPECT_EQ(mentions, 1);
  EXPECT_TRUE(pixelNear(atWorld(0, 0), kBackground, 0));

  GameObject* a = engine_.find("A");
  ASSERT_NE(a, nullptr);
  // The result is the number of components that took the message.
  EXPECT_EQ(a->sendMessage("SetSprite", Value("test_blue")), 1);
  EXPECT_NE(a->getComponent<SpriteRenderer>()->resolvedSprite(), nullptr) << "resolved by the op itself";
  // Written as scene data or the driver would: picked up at the next draw.
  engine_.find("B")->getComponent<SpriteRenderer>()->sprite = "test_red";
  render();
  EXPECT_TRUE(pixelNear(atWorld(0, 0), kBlue, 2));
  EXPECT_TRUE(pixelNear(atWorld(3, 0), kRed, 2));

  // Art from a catalogue need not be in the library.
  const SpriteDef yellow = square("test_catalogue_yellow", {1, 1, 0, 1});
  // The overload taking a definition also writes its name into the sprite field. The library does
  // not know that name, so the empty log at the end shows that it was not looked up and reported
  // as missing.
  a->getComponent<SpriteRenderer>()->setSprite(&yellow);
  render();
  EXPECT_TRUE(pixelNear(atWorld(0, 0), kYellow, 2));
  EXPECT_EQ(a->getComponent<SpriteRenderer>()->sprite, "test_catalogue_yellow");
  EXPECT_TRUE(takeLogLines().empty());
}

// ---- What gets drawn ----

TEST_F(RenderScene, OnlyEnabledRenderersOfActiveObjectsAreDrawn) {
  // At x = -3, 0 and 3 the two-unit sprites leave gaps of one unit, so no probe can pick up a
  // neighbour.
  load(R"({"name": "A", "position": [-3, 0], "components": [{"type": "SpriteRenderer", "sprite": "test_red"}]},
          {"name": "B", "position": [0, 0], "components": [{"type": "SpriteRenderer", "sprite": "test_red", "enabled": false}]},
          {"name": "C", "position": [3, 0], "active": false, "components": [{"type": "SpriteRenderer", "sprite": "test_red"}]})");
  render();
  EXPECT_TRUE(pixelNear(atWorld(-3, 0), kRed, 2));
  EXPECT_TRUE(pixelNear(atWorld(0, 0), kBackground, 0)) << "disabled";
  EXPECT_TRUE(pixelNear(atWorld(3, 0), kBackground, 0)) << "inactive";

  // Flips the state of all three after a frame has been drawn, so a list of drawables built once
  // and never updated would fail here.
  root("A")->setActive(false);
  root("B")->getComponent<SpriteRenderer>()->setEnabled(true);
  root("C")->setActive(true);
  render();
  EXPECT_TRUE(pixelNear(atWorld(-3, 0), kBackground, 0)) << "deactivated";
  EXPECT_TRUE(pixelNear(atWorld(0, 0), kRed, 2)) << "enabled";
  EXPECT_TRUE(pixelNear(atWorld(3, 0), kRed, 2)) << "activated";

  engine_.destroy(root("B"));
  // One engine frame runs between destroy() and the drawing, so the test says nothing about
  // whether the object vanishes sooner.
  engine_.runFrame(1.0f / 60);
  render();
  EXPECT_TRUE(pixelNear(atWorld(0, 0), kBackground, 0)) << "destroyed";
}

// ---- Labels ----

struct AlignCase {
  const char* name;
  int alignment;
  bool inkLeft, inkRight;  // of the anchor
};
void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }

class LabelAlignment : public RenderScene, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(LabelAlignment, AlignmentSaysWhichEndSitsAtTheObject) {
  const AlignCase& c = GetParam();
  // Four wide capitals put plenty of ink on whichever side of the anchor the text runs.
  load(R"({"name": "t_Score", "components": [{"type": "TextMesh", "text": "MMMM", "size": 1, "alignment": )" +
       std::to_string(c.alignment) + "}]}");
  render();
  // The anchor is pixel (100, 100); a line of text is some 20 px high around it.
  EXPECT_EQ(inkIn(20, 88, 96, 112) > 40, c.inkLeft);
  // Both bands stop four pixels short of the anchor at x = 100, so an edge touching it does not
  // count as ink on the other side. Left alignment starts the text at the anchor and thus inks
  // only the right band.
  EXPECT_EQ(inkIn(104, 88, 180, 112) > 40, c.inkRight);
  EXPECT_EQ(inkIn(0, 0, kSide, 80), 0) << "vertically centred on the object";
}

INSTANTIATE_TEST_SUITE_P(Cases, LabelAlignment,
                         ::testing::Values(AlignCase{"Left", 0, false, true}, AlignCase{"Centre", 1, true, true},
                                           AlignCase{"Right", 2, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderScene, LabelOutlineScaleAndOps) {
  // The second label starts with no text, so ink found around it later must come from the SetText
  // message.
  load(R"({"name": "t_A", "position": [0, 2], "components": [{"type": "TextMesh", "text": "O", "size": 2,
              "color": "#ffffff", "outlineWidth": 0.2, "outlineColor": "#00ff00"}]},
          {"name": "t_B", "position": [0, -2.5], "scale": 2, "components": [{"type": "TextMesh", "text": "", "size": 1}]})");
  render();
  int green = 0;
  for (int y = 40; y < 120; ++y)
    for (int x = 60; x < 140; ++x) green += pixelNear(at(x, y), kGreen, 40);
  EXPECT_GT(green, 40) << "the outline is drawn in its colour";

  GameObject* b = engine_.find("t_B");
  EXPECT_EQ(b->sendMessage("SetText", Value("MMMM")), 1);
  EXPECT_EQ(b->sendMessage("SetColor", Value("#ff0000")), 1);
  render();
  // Scaled by two: 40 px high about pixel (100, 150).
  int red = 0;
  for (int y = 128; y < 172; ++y)
    for (int x = 0; x < kSide; ++x) red += pixelNear(at(x, y), kRed, 40);
  EXPECT_GT(red, 300);
  // Capitals of a one-unit label stand some 15 px; these twice that.
  EXPECT_GT(inkHeight(0, 120, kSide, 180), 25);

  b->sendMessage("SetColor", Value("crimson"));
  EXPECT_EQ(b->getComponent<TextMesh>()->color, (Color{1, 0, 0, 1})) << "a bad colour changes nothing";
  // Exactly one line since SetUp(): the bad colour is reported, and the drawing and messages
  // before it logged nothing.
  EXPECT_EQ(takeLogLines().size(), 1u);
  // An alpha other than 1 is set first; otherwise the next check could not tell a kept alpha from
  // one reset to 1.
  b->getComponent<TextMesh>()->color.a = 0.5f;
  EXPECT_EQ(b->sendMessage("SetColor", Value(Vec3{0, 1, 0})), 1);
  EXPECT_EQ(b->getComponent<TextMesh>()->color, (Color{0, 1, 0, 0.5f})) << "red, green and blue; alpha stays";
}

// A label given a width keeps to it: too long, it is drawn smaller; short enough, as it is.
TEST_F(RenderScene, ALabelWithAWidthShrinksOnlyWhenItWouldNotFit) {
  // scale and maxWidth multiply: 2 x 2 units at 20 px is the same 80 px of room as 1 x 4. The
  // limit of 82 allows two pixels over, and 200 is the whole frame, so the unlimited case is
  // judged by its height alone.
  struct Case {
    const char* text;
    float scale, maxWidth;  // 20 px a unit
    int widestInk;          // px, about the anchor at x = 100
    bool fullSize;
  };
  const Case cases[] = {
      {"MMMMMMMMMM", 1, 4, 82, false},  // some 170 px long, 80 px of room
      {"MMMMMMMMMM", 2, 2, 82, false},  // the width scales with the object
      {"MM", 1, 4, 82, true},
      {"MMMMMMMMMM", 1, 0, 200, true},  // no limit
  };
  // The height of unlimited capitals, measured once as the yardstick for the cases below.
  const int fullHeight = [&] {
    load(R"({"name": "t_L", "components": [{"type": "TextMesh", "text": "MM", "size": 1}]})");
    render();
    return inkHeight(0, 0, kSide, kSide);
  }();
  ASSERT_GT(fullHeight, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " scale " + std::to_string(c.scale) + " width " + std::to_string(c.maxWidth));
    // Size is divided by scale, so the text would be equally large on screen in each case and one
    // yardstick serves them all.
    load(R"({"name": "t_L", "scale": )" + std::to_string(c.scale) + R"(, "components": [{"type": "TextMesh", "text": ")" +
         c.text + R"(", "size": )" + std::to_string(1 / c.scale) + R"(, "maxWidth": )" + std::to_string(c.maxWidth) + "}]}");
    render();
    // Starts with the bounds crossed, so a frame without ink leaves right below left and fails the
    // assertion below.
    int left = kSide, right = -1;
    for (int x = 0; x < kSide; ++x)
      if (inkIn(x, 0, x + 1, kSide) > 0) left = std::min(left, x), right = std::max(right, x);
    ASSERT_GE(right, left) << "the label is drawn";
    EXPECT_LE(right - left + 1, c.widestInk);
    const int height = inkHeight(0, 0, kSide, kSide);
    // Full size may differ by one pixel of rounding; a shrunk label must be at least three pixels
    // lower, so rounding cannot pass for shrinking.
    if (c.fullSize) EXPECT_NEAR(height, fullHeight, 1);
    else EXPECT_LT(height, fullHeight - 2);
  }
}

// ---- Lines ----

TEST_F(RenderScene, LocalLineFollowsItsObjectAndOpsEditThePoints) {
  // Arm's points are in its own space and run from world (-2, 2) to (0, 2). Rope leaves
  // useWorldSpace out and gets the default, world space.
  load(R"({"name": "Arm", "position": [-2, 2], "components": [{"type": "LineRenderer", "useWorldSpace": false,
              "points": [[0, 0], [2, 0]], "width": 0.5, "color": "#00ff00"}]},
          {"name": "Rope", "components": [{"type": "LineRenderer", "points": [[-4, -2], [4, -2]], "width": 0.5,
              "color": "#0000ff"}]})");
  render();
  EXPECT_TRUE(pixelNear(atWorld(-1, 2), kGreen, 2));
  EXPECT_TRUE(pixelNear(atWorld(0, -2), kBlue, 2));

  GameObject* arm = engine_.find("Arm");
  arm->setPosition({-2, 3, 0});
  arm->setLocalEulerAngles({0, 0, -90});  // now points down from (-2, 3)
  engine_.find("Rope")->setPosition({0, 3, 0});  // world-space points do not move
  render();
  // The arm now runs from (-2, 3) to (-2, 1), so its old middle is bare. Had the rope followed its
  // object, it would lie at y = 1.
  EXPECT_TRUE(pixelNear(atWorld(-1, 2), kBackground, 0));
  EXPECT_TRUE(pixelNear(atWorld(-2, 2), kGreen, 2));
  EXPECT_TRUE(pixelNear(atWorld(0, -2), kBlue, 2));

  auto* rope = engine_.find("Rope")->getComponent<LineRenderer>();
  rope->SetPositionCount(3);
  rope->SetPosition(2, {4, 2, 0});
  // With three points the last index is 2, so 3 is refused with a log line. The negative count
  // logs the second line and leaves no points.
  rope->SetPosition(3, {0, 0, 0});
  rope->SetPositionCount(-1);
  EXPECT_EQ(takeLogLines().size(), 2u) << "index past the end, negative count";
  EXPECT_EQ(rope->PositionCount(), 0);
  rope->SetPositionCount(2);
  // Refused before the count changes, so the two points stay.
  rope->SetPositionCount(2000000000);
  EXPECT_EQ(takeLogLines().size(), 1u) << "an absurd count is refused";
  EXPECT_EQ(rope->PositionCount(), 2);
  rope->SetPosition(0, {-4, 0, 0});
  rope->SetPosition(1, {4, 0, 0});
  render();
  EXPECT_TRUE(pixelNear(atWorld(3, 0), kBlue, 2));
  EXPECT_TRUE(pixelNear(atWorld(0, -2), kBackground, 0));
}

// ---- Screen layers and no camera ----

class Panel : public ScreenLayer {
public:
  // Registers itself as the last step, once its order, colour and rectangle are set. A test only
  // has to keep the panel alive while it renders.
  Panel(int order, Color color, ScreenRect rect) : order_(order), color_(color), rect_(rect) { add(this); }
  int order() const override { return order_; }
  void drawScreen(Renderer2D& r) override { r.drawRect(rect_, color_); }

private:
  int order_;
  Color color_;
  ScreenRect rect_;
};

TEST_F(RenderScene, ScreenLayersGoOverTheWorldInAscendingOrder) {
  load(R"({"name": "Box", "components": [{"type": "SpriteRenderer", "sprite": "test_red", "sortingOrder": 1000}]})");
  // Rectangles are x, y, width and height in pixels from the top left: this one covers 90..130,
  // the other 70..110, and they share (100, 100). The higher one is made first, so creation order
  // cannot explain the result. Even sorting order 1000 does not lift the sprite above a layer of
  // order -3.
  const Panel top(5, {0, 0, 1, 1}, {90, 90, 40, 40});
  const Panel under(-3, {0, 1, 0, 1}, {70, 70, 40, 40});
  render();
  EXPECT_TRUE(pixelNear(at(80, 80), kGreen, 2)) << "a layer covers the world";
  EXPECT_TRUE(pixelNear(at(100, 100), kBlue, 2)) << "the higher layer is on top";
  EXPECT_TRUE(pixelNear(at(115, 85), kRed, 2)) << "the sprite where no layer is";
}

TEST_F(RenderScene, WithoutACameraOnlyTheLayersShowOnADarkClear) {
  std::string error;
  // The box would cover the centre of the frame if the world were drawn, so the clear colour there
  // shows that it was skipped.
  ASSERT_TRUE(engine_.loadSceneFromJson("NoCam", R"({"objects": [
      {"name": "Box", "components": [{"type": "SpriteRenderer", "sprite": "test_red"}]}]})", &error)) << error;
  const Panel panel(0, {0, 1, 0, 1}, {0, 0, 20, 20});
  render();
  EXPECT_TRUE(pixelNear(at(100, 100), toRgba8(RenderModule::kNoCameraColor), 0));
  EXPECT_TRUE(pixelNear(at(10, 10), kGreen, 2));
}

// ---- PNG output ----

TEST_F(RenderScene, RenderOffscreenWritesAPngOrSaysWhyNot) {
  load(R"({"name": "Box", "components": [{"type": "SpriteRenderer", "sprite": "test_red"}]})");
  const std::filesystem::path png = std::filesystem::temp_directory_path() / "rb_graphics_render.png";
  std::string error;
  // 120 x 80 differs from the screen size set in SetUp(), so the file must follow the arguments.
  ASSERT_TRUE(module_.renderOffscreen(120, 80, png.string(), &error)) << error;
  SDL_Surface* image = IMG_Load(png.string().c_str());
  ASSERT_NE(image, nullptr) << IMG_GetError();
  EXPECT_EQ(image->w, 120);
  EXPECT_EQ(image->h, 80);
  SDL_FreeSurface(image);
  std::filesystem::remove(png);

  EXPECT_FALSE(module_.renderOffscreen(120, 80, "/no/such/folder/shot.png", &error));
  EXPECT_NE(error.find("/no/such/folder/shot.png"), std::string::npos) << error;
  // A zero width is refused as well, and the message has to carry the size asked for.
  EXPECT_FALSE(module_.renderOffscreen(0, 80, png.string(), &error));
  EXPECT_NE(error.find("0x80"), std::string::npos) << error;
}

}  // namespace
}  // namespace rb
