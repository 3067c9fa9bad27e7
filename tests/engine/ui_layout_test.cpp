// The canvas scaler and the widget layout: the controls keep their corners on every screen.
#include <gtest/gtest.h>

#include <string>

#include "core_fixture.h"
#include "engine/graphics/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace rb {
namespace {

// Checks two layers of canvas layout with worked numbers: the factor that turns reference pixels
// into screen pixels, and the boxes widgets get from anchors, pivots and that factor. The factor
// is tested first on plain sizes, because the layout cases then call the same function to work out
// what they expect. Those cases load one scene, write a match value into its canvas and ask for
// each widget's box in screen pixels. The last test skips scenes and canvases and places a single
// rectangle in a hand-made parent, which isolates the effect of position and scale.
struct ScaleCase {
  std::string name;
  int width, height;
  float match;
  float factor;
};

class CanvasScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScale, BlendsWidthAndHeightRatiosInLogSpace) {
  const ScaleCase& c = GetParam();
  EXPECT_NEAR(Canvas::scaleFactorFor({static_cast<float>(c.width), static_cast<float>(c.height)}, {1280, 720}, c.match),
              c.factor, 1e-4f);
}

// 2340x1080 against 1280x720: width ratio 1.828125, height ratio 1.5; the half-way blend is
// their geometric mean, not their average (1.664).
INSTANTIATE_TEST_SUITE_P(Screens, CanvasScale,
                         ::testing::Values(ScaleCase{"Hd_MatchWidth", 1920, 1080, 0, 1.5f},
                                           ScaleCase{"Hd_MatchHeight", 1920, 1080, 1, 1.5f},
                                           ScaleCase{"Hd_Half", 1920, 1080, 0.5f, 1.5f},
                                           ScaleCase{"Wide_MatchWidth", 2340, 1080, 0, 1.828125f},
                                           ScaleCase{"Wide_MatchHeight", 2340, 1080, 1, 1.5f},
                                           ScaleCase{"Wide_Half", 2340, 1080, 0.5f, 1.6559552f},
                                           ScaleCase{"Reference", 1280, 720, 0.5f, 1.0f},
                                           ScaleCase{"MatchClampedAboveOne", 2340, 1080, 3, 1.5f}),
                         [](const auto& info) { return info.param.name; });

// With a match of 0 the first case depends on the width ratio alone, 0 / 1280, which has no
// logarithm; the second would divide by a reference of zero. Both must come out as exactly 1,
// hence no tolerance.
TEST(CanvasScale, DegenerateSizesGiveOne) {
  EXPECT_EQ(Canvas::scaleFactorFor({0, 720}, {1280, 720}, 0), 1.0f);
  EXPECT_EQ(Canvas::scaleFactorFor({1280, 720}, {0, 0}, 1), 1.0f);
}

// The fight's control layer: joystick bottom-left, release button bottom-right, a pause
// button top-centre, with the scaler matching height from a ratio of 1.9 (as the game does).
const char* kControls = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas", "matchWidthOrHeight": 0}],
   "children": [
    {"name": "Joystick", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
       "pivot": [0, 0], "anchoredPosition": [40, 30], "sizeDelta": [300, 300]}]},
    {"name": "ButtonReleaseWeap", "components": [{"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
       "pivot": [1, 0], "anchoredPosition": [-48, 48], "sizeDelta": [150, 150]}],
     "children": [{"name": "Icon", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
       "anchorMax": [1, 1], "sizeDelta": [-40, -40]}]}]},
    {"name": "Top", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
       "pivot": [0.5, 1], "sizeDelta": [0, 100]}]}
  ]}]})";

struct LayoutCase {
  std::string name;
  int width, height;
  // Written over the 0 in the scene text after loading, so one scene serves every case.
  float match;
};

class ControlsLayout : public test::EngineTest, public ::testing::WithParamInterface<LayoutCase> {
protected:
  // The order matters: the base fixture prepares the engine, and the canvas exists only once the
  // scene is loaded, so its match value has to be set last.
  void SetUp() override {
    EngineTest::SetUp();
    Screen::setSize(GetParam().width, GetParam().height);
    load(kControls);
    engine_.find("Canvas")->getComponent<Canvas>()->matchWidthOrHeight = GetParam().match;
  }
  // The screen size is static and outlives the test, so later tests would otherwise start with
  // this case's size.
  void TearDown() override { Screen::setSize(1280, 720); }
  // Returns a value, so it can't use ASSERT. A failed lookup is reported with the widget's name
  // and the test goes on; the object itself must exist, since the result of find is dereferenced.
  UiBox box(const char* name) {
    UiBox b;
    EXPECT_TRUE(Canvas::boxOf(*engine_.find(name), &b)) << name;
    return b;
  }
};

TEST_P(ControlsLayout, ControlsKeepTheirCornersAndMargins) {
  const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
  const float s = Canvas::scaleFactorFor({w, h}, {1280, 720}, GetParam().match);
  const UiBox joy = box("Joystick");
  EXPECT_NEAR(joy.rect.x, 40 * s, 1e-3f);
  // Screen y runs downward while anchored positions run upward, so the bottom margin is taken off
  // the height. At 2340x1080 with match 1 the factor is 1.5 and the bottom edge lies at 1080 - 45
  // = 1035.
  EXPECT_NEAR(joy.rect.y + joy.rect.height, h - 30 * s, 1e-3f);
  EXPECT_NEAR(joy.rect.width, 300 * s, 1e-3f);

  const UiBox release = box("ButtonReleaseWeap");
  EXPECT_NEAR(release.rect.x + release.rect.width, w - 48 * s, 1e-3f);
  EXPECT_NEAR(release.rect.y + release.rect.height, h - 48 * s, 1e-3f);
  EXPECT_NEAR(release.rect.height, 150 * s, 1e-3f);
  // Dividing by the factor goes back to reference pixels, so the limit means the same on every
  // screen: 150 against 56.
  EXPECT_GE(release.rect.height / s, 56.0f) << "a thumb-sized target at 720p";

  const UiBox icon = box("Icon");  // stretched inside its parent with 20 px of margin
  EXPECT_NEAR(icon.rect.x, release.rect.x + 20 * s, 1e-3f);
  // With anchors at opposite corners the size delta is added to the parent's size: 150 - 40 = 110.
  EXPECT_NEAR(icon.rect.width, 110 * s, 1e-3f);

  const UiBox top = box("Top");  // stretched across the top
  EXPECT_NEAR(top.rect.x, 0, 1e-3f);
  EXPECT_NEAR(top.rect.y, 0, 1e-3f);
  // The width comes from the anchors and takes no factor, unlike the height, which comes from the
  // size delta.
  EXPECT_NEAR(top.rect.width, w, 1e-3f);
  EXPECT_NEAR(top.rect.height, 100 * s, 1e-3f);

  EXPECT_LT(joy.rect.x + joy.rect.width, release.rect.x) << "they never overlap";
}

INSTANTIATE_TEST_SUITE_P(Screens, ControlsLayout,
                         ::testing::Values(LayoutCase{"Ratio16by9", 1920, 1080, 0},
                                           LayoutCase{"Ratio19_5by9", 2340, 1080, 1},
                                           LayoutCase{"Ratio19_5by9MatchWidth", 2340, 1080, 0},
                                           LayoutCase{"Reference", 1280, 720, 0}),
                         [](const auto& info) { return info.param.name; });

TEST(RectLayout, LocalPositionMovesAndLocalScaleScalesAboutThePivot) {
  RectTransform rt;
  rt.anchorMin = rt.anchorMax = {0.5f, 0.5f};
  rt.pivot = {0.5f, 0};
  rt.anchoredPosition = {10, 20};
  rt.sizeDelta = {100, 50};
  const UiBox parent{{0, 0, 800, 600}, {2, 2}};
  // The unit of 2 doubles offsets and sizes. The pivot lands at (420, 260), so the 200x100 box
  // spans x 320..520 and y 160..260.
  const UiBox plain = rt.placeIn(parent, {}, {1, 1});
  // Pivot at the bottom middle: 20 reference px up from the centre is 40 px up on screen.
  EXPECT_FLOAT_EQ(plain.rect.x, 400 + 20 - 100);
  EXPECT_FLOAT_EQ(plain.rect.y + plain.rect.height, 300 - 40);
  EXPECT_FLOAT_EQ(plain.rect.width, 200);
  EXPECT_FLOAT_EQ(plain.rect.height, 100);

  // The local position adds to the anchored one: (15, 15) reference px, or 30 screen px right and
  // up, puts the pivot at (430, 270). Scaling about it gives x 380..480 and y 70..270.
  const UiBox moved = rt.placeIn(parent, {5, -5}, {0.5f, 2});
  EXPECT_FLOAT_EQ(moved.rect.width, 100);
  EXPECT_FLOAT_EQ(moved.rect.height, 200);
  EXPECT_FLOAT_EQ(moved.rect.x + moved.rect.width * 0.5f, 400 + 30);  // pivot x stays put
  EXPECT_FLOAT_EQ(moved.rect.y + moved.rect.height, 300 - 30);        // grows upward from the pivot
  EXPECT_EQ(moved.unit, Vec2(1, 4)) << "children are scaled too";
}

}  // namespace
}  // namespace rb
