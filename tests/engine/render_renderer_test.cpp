/*
 * Draws sprites, text, lines and panels through Renderer2D and reads pixels back to compare them
 * with colours worked out by hand. Many tests use the Offscreen fixture, whose view puts world (0,
 * 0) at the centre of a 200x200 target at 50 px per unit, so expected positions are simple sums.
 * Counters from stats() show when a raster or a text was made and when a cached one served. The
 * window tests use a hidden SDL window and are skipped where no video driver starts. The log is
 * shared by the whole program, so tests that look for messages empty it first and silence its echo
 * while they run.
 */
#include <SDL2/SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/Renderer2D.h"
#include "engine/pixel_check.h"

namespace rb {
namespace {

using test::pixelNear;

const Color kBackground{0.1f, 0.2f, 0.3f, 1.0f};
// Derived from kBackground, so it must stay below it: globals in one source file are initialised
// from top to bottom.
const Rgba8 kBackground8 = toRgba8(kBackground);
const Rgba8 kRed{255, 0, 0, 255};
const Rgba8 kBlue{0, 0, 255, 255};
const Rgba8 kGreen{0, 255, 0, 255};
const Rgba8 kYellow{255, 255, 0, 255};

SpriteDef circleSprite(float radius, Color fill) {
  SpriteDef s;
  s.name = "disc";
  // The box is 2.2 radii wide, leaving a tenth of a radius free on each side so the softened edge
  // isn't cut off.
  s.size = {2.2f * radius, 2.2f * radius};
  s.shapes.push_back(makeCircle({1.1f * radius, 1.1f * radius}, radius, fill));
  return s;
}

// A 2x2 sprite in four coloured quarters: red top-left, blue top-right,
// green bottom-left, yellow bottom-right.
SpriteDef quarters(Vec2 pivot = {0.5f, 0.5f}) {
  SpriteDef s;
  s.name = "quarters";
  s.size = {2, 2};
  s.pivot = pivot;
  // Sprite y points up, so the shapes centred at y = 1.5 are the top pair.
  s.shapes = {makeRect({0.5f, 1.5f}, {1, 1}, {1, 0, 0, 1}), makeRect({1.5f, 1.5f}, {1, 1}, {0, 0, 1, 1}),
              makeRect({0.5f, 0.5f}, {1, 1}, {0, 1, 0, 1}), makeRect({1.5f, 0.5f}, {1, 1}, {1, 1, 0, 1})};
  return s;
}

class Offscreen : public ::testing::Test {
 protected:
  void SetUp() override {
    setLogEcho(false);
    // Drops lines left by earlier tests, so that a test reading the log sees its own.
    takeLogLines();
    r_ = Renderer2D::createOffscreen(200, 200);
    ASSERT_NE(r_, nullptr);
    // The second argument is half the visible height: 200 px over 4 units gives 50 px per unit.
    r_->setView({0, 0}, 2.0f);  // 50 px per unit, world (0, 0) at (100, 100)
    r_->beginFrame(kBackground);
  }
  void TearDown() override { setLogEcho(true); }

  Rgba8 at(int x, int y) const { return r_->readPixel(x, y); }

  std::unique_ptr<Renderer2D> r_;
};

TEST(RendererImage, BackgroundSpriteAndTextLandWhereExpected) {
  setLogEcho(false);
  auto r = Renderer2D::createOffscreen(320, 180);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->width(), 320);
  EXPECT_EQ(r->height(), 180);
  r->setView({0, 0}, 7.0f);
  r->beginFrame(kBackground);
  // World (-6, 0) is 6 * 180 / 14 px left of the centre.
  r->drawSprite(circleSprite(1.0f, {1, 0, 0, 1}), Affine2::fromTrs({-6, 0}, 0));
  TextStyle style;
  style.size = 64;
  style.hAlign = HAlign::Center;
  style.vAlign = VAlign::Middle;
  r->drawText("I", style, {240, 90});
  r->endFrame();
  setLogEcho(true);

  // 160 - 77.14 is cut to 82. The disc's radius is 12.86 px, so the point 10 px right and 5 px up
  // lies inside it and the one 16 px right lies outside.
  const int spriteX = static_cast<int>(160 - 6 * 180 / 14.0f);
  EXPECT_TRUE(pixelNear(r->readPixel(spriteX, 90), kRed, 2)) << "sprite centre";
  EXPECT_TRUE(pixelNear(r->readPixel(spriteX + 10, 90 - 5), kRed, 2)) << "inside the sprite";
  EXPECT_TRUE(pixelNear(r->readPixel(spriteX + 16, 90), kBackground8, 0)) << "past the sprite's edge";
  EXPECT_TRUE(pixelNear(r->readPixel(240, 90), {255, 255, 255, 255}, 8)) << "text stem";
  EXPECT_TRUE(pixelNear(r->readPixel(240, 20), kBackground8, 0)) << "above the text";
  // The second of these points is the screen's centre, between the disc and the letter.
  for (const auto& [x, y] : {std::pair{5, 5}, {160, 90}, {315, 175}, {100, 170}}) {
    EXPECT_TRUE(pixelNear(r->readPixel(x, y), kBackground8, 0)) << x << "," << y;
  }
}

struct PlacementCase {
  std::string name;
  Vec2 pivot;
  Vec2 position;
  float rotation;
  bool flipX;
  bool flipY;
  // What shows at the quarter centres (75, 75), (125, 75), (75, 125), (125, 125).
  Rgba8 topLeft, topRight, bottomLeft, bottomRight;
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

// Offscreen isn't a parameterised fixture, so the parameter interface is added beside it.
class SpritePlacement : public Offscreen, public ::testing::WithParamInterface<PlacementCase> {};

// The 2x2 sprite covers pixels 50 to 150 both ways in each case, so the four sampled points are
// always the middles of its quarters.
TEST_P(SpritePlacement, QuartersEndUpWhereTheTransformPutsThem) {
  const PlacementCase& c = GetParam();
  r_->drawSprite(quarters(c.pivot), Affine2::fromTrs(c.position, c.rotation), Color::white(), c.flipX, c.flipY);
  EXPECT_TRUE(pixelNear(at(75, 75), c.topLeft, 2)) << "top left";
  EXPECT_TRUE(pixelNear(at(125, 75), c.topRight, 2)) << "top right";
  EXPECT_TRUE(pixelNear(at(75, 125), c.bottomLeft, 2)) << "bottom left";
  EXPECT_TRUE(pixelNear(at(125, 125), c.bottomRight, 2)) << "bottom right";
  EXPECT_TRUE(pixelNear(at(20, 20), kBackground8, 0)) << "outside the sprite";
}

// A positive angle turns counterclockwise on screen: in Turn90, blue moves from top right to top
// left. With the pivot in the bottom left corner, position (-1, -1) is pixel (50, 150) and the art
// extends to the right. Flipped, it extends to the left, so the pivot is put at (1, -1), pixel
// (150, 150), to cover the same square.
INSTANTIATE_TEST_SUITE_P(
    Transforms, SpritePlacement,
    ::testing::Values(PlacementCase{"Plain", {0.5f, 0.5f}, {0, 0}, 0, false, false, kRed, kBlue, kGreen, kYellow},
                      PlacementCase{"FlipX", {0.5f, 0.5f}, {0, 0}, 0, true, false, kBlue, kRed, kYellow, kGreen},
                      PlacementCase{"FlipY", {0.5f, 0.5f}, {0, 0}, 0, false, true, kGreen, kYellow, kRed, kBlue},
                      PlacementCase{"FlipBoth", {0.5f, 0.5f}, {0, 0}, 0, true, true, kYellow, kGreen, kBlue, kRed},
                      PlacementCase{"Turn90", {0.5f, 0.5f}, {0, 0}, 90, false, false, kBlue, kYellow, kRed, kGreen},
                      PlacementCase{"PivotBottomLeft", {0, 0}, {-1, -1}, 0, false, false, kRed, kBlue, kGreen, kYellow},
                      // Flipping mirrors about the pivot, so the art moves to the pivot's other side.
                      PlacementCase{"PivotBottomLeftFlipX", {0, 0}, {1, -1}, 0, true, false, kBlue, kRed, kYellow,
                                    kGreen}),
    [](const auto& info) { return info.param.name; });

TEST_F(Offscreen, NonUniformScaleStretchesAlongTheSpritesOwnAxes) {
  // Three times taller, then turned a quarter: three times wider on screen.
  r_->drawSprite(circleSprite(0.5f, {1, 0, 0, 1}), Affine2::fromTrs({0, 0}, 90, {1, 3}));
  // The scale comes before the turn. The 25 px radius grows to 75 px along the sprite's y, which
  // the turn lays along the screen's x, so 60 px to either side is red while 30 px above is
  // already past the 25 px radius.
  EXPECT_TRUE(pixelNear(at(100 + 60, 100), kRed, 2));
  EXPECT_TRUE(pixelNear(at(100 - 60, 100), kRed, 2));
  EXPECT_TRUE(pixelNear(at(100, 100 - 30), kBackground8, 0));
}

TEST_F(Offscreen, TintMultipliesColourAndAlpha) {
  // The sampled quarter is yellow, which the tint turns into (255, 128, 0). At half opacity that
  // is averaged with the background, giving about (140, 89, 38).
  r_->drawSprite(quarters(), Affine2::fromTrs({0, 0}, 0), {1, 0.5f, 1, 0.5f});
  // Yellow * (1, 0.5, 1) at half opacity over the background.
  const Rgba8 want{static_cast<std::uint8_t>((255 + kBackground8.r) / 2),
                   static_cast<std::uint8_t>((128 + kBackground8.g) / 2),
                   static_cast<std::uint8_t>((0 + kBackground8.b) / 2), 255};
  EXPECT_TRUE(pixelNear(at(125, 125), want, 3));
}

TEST_F(Offscreen, ImageFillsItsScreenRect) {
  // The rectangle is in screen pixels, x, y, width and height, and ignores the view: it covers 10
  // to 90 across and 20 to 60 down, with the quarters meeting at (50, 40).
  r_->drawImage(quarters(), {10, 20, 80, 40});
  EXPECT_TRUE(pixelNear(at(30, 30), kRed, 2));
  EXPECT_TRUE(pixelNear(at(70, 30), kBlue, 2));
  EXPECT_TRUE(pixelNear(at(30, 50), kGreen, 2));
  EXPECT_TRUE(pixelNear(at(70, 50), kYellow, 2));
  EXPECT_TRUE(pixelNear(at(95, 40), kBackground8, 0));
  EXPECT_TRUE(pixelNear(at(50, 65), kBackground8, 0));
}

TEST_F(Offscreen, SpriteIsRasterisedOncePerResolutionStep) {
  const SpriteDef s = quarters();
  // Six draws over three frames share one raster, because position and rotation don't change its
  // resolution.
  for (int frame = 0; frame < 3; ++frame) {
    r_->beginFrame(kBackground);
    r_->drawSprite(s, Affine2::fromTrs({0, 0}, 0));
    r_->drawSprite(s, Affine2::fromTrs({1, 1}, 45));
    r_->endFrame();
  }
  EXPECT_EQ(r_->stats().spriteRasterizations, 1);
  r_->setView({0, 0}, 2.0f / 1.02f);  // 2% closer: the cached raster still serves
  r_->drawSprite(s, Affine2::fromTrs({0, 0}, 0));
  EXPECT_EQ(r_->stats().spriteRasterizations, 1);
  r_->setView({0, 0}, 1.0f);  // twice as close: a sharper raster
  r_->drawSprite(s, Affine2::fromTrs({0, 0}, 0));
  EXPECT_EQ(r_->stats().spriteRasterizations, 2);
  // Half size at 100 px per unit comes to 50 px per unit again, and the first raster must still be
  // in the cache.
  r_->drawSprite(s, Affine2::fromTrs({0, 0}, 0, {0.5f, 0.5f}));  // scaled back down: the first one
  EXPECT_EQ(r_->stats().spriteRasterizations, 2);
  // The copy keeps the name and size and differs in one colour. It must get its own raster, so
  // neither the name nor the size may be enough to find a cached one.
  SpriteDef recoloured = s;
  recoloured.shapes[0].fill = {0, 0, 0, 1};
  r_->drawSprite(recoloured, Affine2::fromTrs({0, 0}, 0));
  EXPECT_EQ(r_->stats().spriteRasterizations, 3);
  // One texture for each raster made: two scales of the original and one of the copy.
  EXPECT_EQ(r_->stats().spriteTextures, 3u);
}

TEST_F(Offscreen, ExtremeZoomStopsAtTheLargestRaster) {
  SpriteDef strip;
  strip.name = "strip";
  strip.size = {2.0f, 0.02f};
  strip.shapes.push_back(makeRect({1.0f, 0.01f}, {2.0f, 0.02f}, {1, 1, 1, 1}));
  // A dot at one end: a single flat colour over the whole output would need no raster at all.
  strip.shapes.push_back(makeCircle({1.99f, 0.01f}, 0.005f, {1, 0, 0, 1}));
  r_->setView({0, 0}, 1e-3f);  // 100000 px per unit
  r_->drawSprite(strip, Affine2::fromTrs({0, 0}, 0));
  EXPECT_EQ(r_->stats().spriteRasterizations, 1);
  // The strip is a hundredth as high as it is wide, so its largest raster has few rows. The bound
  // allows 41 rows at 4 bytes a pixel.
  EXPECT_LE(r_->stats().spriteTextureBytes, static_cast<size_t>(kMaxRasterSide) * 41 * 4);
  r_->setView({0, 0}, 1e-4f);
  r_->drawSprite(strip, Affine2::fromTrs({0, 0}, 0));
  EXPECT_EQ(r_->stats().spriteRasterizations, 1) << "closer still: the same largest raster";
  // World (0, 0) is the strip's middle, far from the red dot, so the stretched raster must show
  // plain white there.
  EXPECT_TRUE(pixelNear(at(100, 100), {255, 255, 255, 255}, 0));
}

// A unit square of one colour stretched over the whole output (the fights' dim) is that colour
// everywhere: it takes no raster, which would be the largest there is. One whose edges show
// keeps its raster and its anti-aliased edges. Asked beforehand (as a frame's list of rasters
// to make is drawn up), the renderer says the same.
struct FlatCase {
  const char* name;
  float degrees;
  Vec2 scale;
  bool rastered;
};

class FlatSprite : public ::testing::TestWithParam<FlatCase> {};

// Each case asks needsRaster first and then draws, and the count of rasters made must agree with
// the answer.
TEST_P(FlatSprite, OverTheWholeOutputNeedsNoRaster) {
  const FlatCase& c = GetParam();
  setLogEcho(false);
  auto r = Renderer2D::createOffscreen(200, 200);
  ASSERT_NE(r, nullptr);
  SpriteDef dim;
  dim.name = "dim";
  dim.shapes.push_back(makeRect({0.5f, 0.5f}, {1, 1}, Color::white()));
  r->setView({0, 0}, 2.0f);  // 50 px per unit
  r->beginFrame(kBackground);
  const Color tint{0.04f, 0.06f, 0.1f, 0.62f};
  const Affine2 placed = Affine2::fromTrs({0, 0}, c.degrees, c.scale);
  EXPECT_EQ(r->needsRaster(dim, placed), c.rastered);
  // The view reaches 2 units up, while this sprite sits 40 units up and is at most 6.4 units wide,
  // so no part of it shows.
  EXPECT_FALSE(r->needsRaster(dim, Affine2::fromTrs({0, 40}, c.degrees, c.scale * 0.1f))) << "off the output";
  r->drawSprite(dim, placed, tint);
  EXPECT_EQ(r->stats().spriteRasterizations, c.rastered ? 1 : 0);
  // The tint over the background by its alpha of 0.62: red is 0.04 * 0.62 + 0.1 * 0.38 = 0.0628,
  // about 16 of 255.
  const Rgba8 blended = toRgba8({0.04f * 0.62f + 0.1f * 0.38f, 0.06f * 0.62f + 0.2f * 0.38f,
                                 0.1f * 0.62f + 0.3f * 0.38f, 1.0f});
  EXPECT_TRUE(pixelNear(r->readPixel(100, 100), blended, 2));
  // Where no raster is needed, the colour must reach a corner of the output. The small square
  // covers only pixels 50 to 150, so its centre is read again and the corner is checked for
  // background below.
  EXPECT_TRUE(pixelNear(r->readPixel(c.rastered ? 100 : 1, c.rastered ? 100 : 198), blended, 2));
  if (c.rastered) {
    EXPECT_TRUE(pixelNear(r->readPixel(1, 198), kBackground8, 0));
  }
  setLogEcho(true);
}

// 64 by 34 units is 3200 by 1700 px, which covers the 200x200 output with room to spare, even when
// turned by 30 degrees.
INSTANTIATE_TEST_SUITE_P(Renderer, FlatSprite,
                         ::testing::Values(FlatCase{"StretchedDim", 0.0f, {64, 34}, false},
                                           FlatCase{"TurnedDim", 30.0f, {64, 34}, false},
                                           FlatCase{"EdgesShow", 0.0f, {2, 2}, true}),
                         [](const ::testing::TestParamInfo<FlatCase>& info) { return info.param.name; });

TEST(RendererCache, TextMemoryStaysWithinBudgetAndUnusedTextIsDropped) {
  setLogEcho(false);
  RendererOptions options;
  options.textCacheBytes = 64 * 1024;
  options.textKeepFrames = 5;
  auto r = Renderer2D::createOffscreen(320, 180, options);
  ASSERT_NE(r, nullptr);
  r->beginFrame(kBackground);
  TextStyle style;
  // Each string is new, so each draw adds a texture. The budget is checked after every draw, as it
  // must hold within a frame and not just at its end.
  for (int i = 0; i < 300; ++i) {
    r->drawText("score " + std::to_string(i), style, {10, 10});
    ASSERT_LE(r->stats().textTextureBytes, options.textCacheBytes);
  }
  EXPECT_EQ(r->stats().textRenders, 300);
  EXPECT_GT(r->stats().textTextures, 0u);
  r->drawText("score 299", style, {10, 10});
  EXPECT_EQ(r->stats().textRenders, 300) << "the newest string is still cached";
  r->endFrame();
  // Six frames without text is one more than textKeepFrames allows, so the cache must end up
  // empty.
  for (int frame = 0; frame < 6; ++frame) {
    r->beginFrame(kBackground);
    r->endFrame();
  }
  EXPECT_EQ(r->stats().textTextures, 0u);
  setLogEcho(true);
}

TEST_F(Offscreen, TextAlignmentAndOutline) {
  TextStyle style;
  style.size = 40;
  const Vec2 size = r_->measureText("II", style);
  EXPECT_GT(size.x, r_->measureText("I", style).x);
  EXPECT_GT(size.y, 40.0f * 0.9f);
  style.outlineWidth = 3;
  const Vec2 outlined = r_->measureText("II", style);
  // The 3 px outline is added on both sides, making the box 6 px larger each way.
  EXPECT_FLOAT_EQ(outlined.x, size.x + 6);
  EXPECT_FLOAT_EQ(outlined.y, size.y + 6);

  // Right/bottom alignment puts the whole box up and to the left of the point.
  style.hAlign = HAlign::Right;
  style.vAlign = VAlign::Bottom;
  style.outlineColor = {0, 0, 0, 1};
  r_->drawText("II", style, {150, 150});
  int inkInside = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      // A pixel that differs at all from the background counts as ink, faint edge pixels included,
      // so even those must stay left of and above (150, 150).
      if (at(x, y) == kBackground8) continue;
      EXPECT_LT(x, 150);
      EXPECT_LT(y, 150);
      ++inkInside;
    }
  }
  // Without a minimum amount of ink, the loop above would also pass with nothing drawn.
  EXPECT_GT(inkInside, 200);
  // The outline width is still 3 here, yet an empty string must not be given room for it.
  EXPECT_EQ(r_->measureText("", style), Vec2(0, 0));
}

TEST_F(Offscreen, WorldTextScalesWithTheView) {
  TextStyle style;
  style.size = 1.0f;  // one world unit: 50 px here
  style.hAlign = HAlign::Center;
  style.vAlign = VAlign::Middle;
  r_->drawTextWorld("I", style, {1, 1});
  // World (1, 1) is 50 px right of and above the centre, at (150, 50). Centred both ways, the
  // letter's stem covers that point.
  EXPECT_TRUE(pixelNear(at(150, 50), {255, 255, 255, 255}, 8));
  EXPECT_TRUE(pixelNear(at(100, 100), kBackground8, 0));
}

TEST_F(Offscreen, ThickLineCoversItsWidthOnly) {
  const std::vector<Vec2> pts{{-1.5f, 0}, {1.5f, 0}};
  // The line covers 87.5 to 112.5 down and 25 to 175 across. A round cap would reach another 12.5
  // px and cover the point at x = 180, which must stay background.
  r_->drawLine(pts, 0.5f, {1, 1, 1, 1});  // 25 px thick at y = 100
  EXPECT_TRUE(pixelNear(at(100, 100), {255, 255, 255, 255}, 0));
  EXPECT_TRUE(pixelNear(at(60, 110), {255, 255, 255, 255}, 0));
  EXPECT_TRUE(pixelNear(at(100, 116), kBackground8, 0));
  EXPECT_TRUE(pixelNear(at(100, 84), kBackground8, 0));
  EXPECT_TRUE(pixelNear(at(180, 100), kBackground8, 0)) << "past the flat end";
}

TEST_F(Offscreen, TranslucentPolylineJoinDoesNotDoubleUp) {
  // On black, half-clear white painted once gives 128; an overlap painted twice would give about
  // 191.
  r_->beginFrame({0, 0, 0, 1});
  const std::vector<Vec2> vee{{-1.5f, 1}, {0, -1}, {1.5f, 1}};
  r_->drawLine(vee, 0.3f, {1, 1, 1, 0.5f});
  // On screen the bend is at (100, 150); the first segment's middle at (62.5, 100).
  EXPECT_NEAR(at(62, 100).r, 128, 3);
  EXPECT_NEAR(at(100, 144).r, 128, 3) << "inside the bend";
  // The half width is 7.5 px. A join cut straight across would end at y = 154.5, while the mitred
  // one reaches 162.5, so this pixel is painted only with the mitre.
  EXPECT_NEAR(at(100, 156).r, 128, 3) << "the mitred point";
}

TEST_F(Offscreen, RoundedPanelWithShadow) {
  const Color panel{0.9f, 0.9f, 0.9f, 1};
  Shadow shadow;
  shadow.offset = {0, 12};
  shadow.blur = 6;
  shadow.color = {0, 0, 0, 0.5f};
  // The panel covers 40 to 160 across and 40 to 120 down. Its shadow is moved 12 px down, to 52 to
  // 132, plus the blur, so row 125 is shadow alone and row 150 is past it.
  r_->drawRoundedRect({40, 40, 120, 80}, 20, panel, shadow);
  EXPECT_TRUE(pixelNear(at(100, 80), toRgba8(panel), 1)) << "middle";
  EXPECT_TRUE(pixelNear(at(100, 41), toRgba8(panel), 1)) << "straight top edge";
  // This pixel's centre is about 24.7 px from the corner circle's centre at (60, 60), more than
  // the radius of 20.
  EXPECT_TRUE(pixelNear(at(42, 42), kBackground8, 0)) << "cut corner";
  const Rgba8 below = at(100, 125);
  EXPECT_LT(below.b, kBackground8.b - 10) << "shadow darkens below the panel";
  EXPECT_TRUE(pixelNear(at(100, 150), kBackground8, 0)) << "past the shadow";
}

TEST_F(Offscreen, TranslucentPanelIsEvenAcrossItsTriangles) {
  r_->beginFrame({0, 0, 0, 1});
  // Pixels painted by two triangles would show about 191 instead of 128, and gaps would show
  // black. The samples are spread over the whole panel to find such seams wherever the triangles
  // meet.
  r_->drawRect({20, 20, 160, 160}, {1, 1, 1, 0.5f});
  for (int y = 22; y < 178; y += 7) {
    for (int x = 22; x < 178; x += 3) ASSERT_TRUE(pixelNear(at(x, y), {128, 128, 128, 255}, 1)) << x << "," << y;
  }
  EXPECT_TRUE(pixelNear(at(19, 100), {0, 0, 0, 255}, 0));
  EXPECT_TRUE(pixelNear(at(180, 100), {0, 0, 0, 255}, 0));
}

TEST_F(Offscreen, SavedPngHoldsTheFrame) {
  r_->drawRect({0, 0, 100, 200}, {1, 0, 0, 1});
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "ragblade_render_test.png";
  ASSERT_TRUE(r_->savePng(path.string()));
  SDL_Surface* loaded = IMG_Load(path.string().c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // The PNG may load in another pixel format; converting puts the bytes in the order r, g, b, a
  // that px reads.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, 200);
  EXPECT_EQ(rgba->h, 200);
  const auto px = [&](int x, int y) {
    const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return Rgba8{p[0], p[1], p[2], p[3]};
  };
  EXPECT_TRUE(pixelNear(px(50, 100), kRed, 0));
  EXPECT_TRUE(pixelNear(px(150, 100), kBackground8, 0));
  SDL_FreeSurface(rgba);
  std::filesystem::remove(path);
  EXPECT_FALSE(r_->savePng("/nonexistent/dir/shot.png"));
  // The failure must also be logged with the path, so that a reader of the log can tell which file
  // it was.
  EXPECT_THAT(takeLogLines(), ::testing::Contains(::testing::HasSubstr("/nonexistent/dir/shot.png")));
}

TEST(RendererSetup, BadRequestsFailWithAMessage) {
  setLogEcho(false);
  takeLogLines();
  EXPECT_EQ(Renderer2D::createOffscreen(0, 100), nullptr);
  EXPECT_EQ(Renderer2D::createForWindow(nullptr), nullptr);
  // Taking the lines also empties the log, so the font messages collected further down stand
  // alone.
  const std::vector<std::string> lines = takeLogLines();
  EXPECT_THAT(lines, ::testing::Contains(::testing::HasSubstr("offscreen size 0x100")));
  EXPECT_THAT(lines, ::testing::Contains(::testing::HasSubstr("needs a window")));

  RendererOptions options;
  // Only the bold face is broken. A new TextStyle uses it, so the renderer must still start and
  // draw no text instead of failing.
  options.boldFontPath = "/nonexistent/font.ttf";
  auto r = Renderer2D::createOffscreen(64, 64, options);
  ASSERT_NE(r, nullptr);
  r->beginFrame(kBackground);
  TextStyle style;
  r->drawText("hello", style, {0, 0});
  r->drawText("again", style, {0, 0});
  EXPECT_EQ(r->measureText("hello", style), Vec2(0, 0));
  EXPECT_TRUE(pixelNear(r->readPixel(5, 5), kBackground8, 0));
  const std::vector<std::string> fontLines = takeLogLines();
  // Two draws and one measurement ask for the missing font, and together they may leave just one
  // line.
  EXPECT_EQ(std::count_if(fontLines.begin(), fontLines.end(),
                          [](const std::string& l) { return l.find("/nonexistent/font.ttf") != std::string::npos; }),
            1)
      << "logged once";
  style.bold = false;
  EXPECT_GT(r->measureText("hello", style).x, 0.0f) << "the regular face still works";
  setLogEcho(true);
}

TEST(RendererWindow, DrawsIntoAWindowAndReadsItBack) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver: " << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("render test", 0, 0, 160, 90, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  setLogEcho(false);
  {
    // The renderer lives in an inner block so that it is destroyed before its window.
    auto r = Renderer2D::createForWindow(window);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->width(), 160);
    EXPECT_EQ(r->height(), 90);
    r->setView({0, 0}, 7.0f);
    r->beginFrame(kBackground);
    r->drawSprite(circleSprite(1.0f, {1, 0, 0, 1}), Affine2::fromTrs({0, 0}, 0));
    // Read before endFrame, as a window's back buffer need not keep its picture once it has been
    // presented.
    EXPECT_TRUE(pixelNear(r->readPixel(80, 45), kRed, 2));
    EXPECT_TRUE(pixelNear(r->readPixel(5, 5), kBackground8, 0));
    r->endFrame();
  }
  setLogEcho(true);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// SDL's software renderer keeps a textured triangle's texel sums in 32 bits: a large turned
// sprite sent as one quad wraps them, reads outside its texture (a crash at 2340x1080) and
// shows the wrong texels. Drawn in pieces it shows its own colours.
TEST(RendererWindow, ALargeTurnedSpriteOnTheSoftwareRendererShowsItsOwnColours) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver: " << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("render test", 0, 0, 2340, 1080, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  setLogEcho(false);
  {
    auto r = Renderer2D::createForWindow(window);
    ASSERT_NE(r, nullptr);
    SDL_RendererInfo info;
    ASSERT_EQ(SDL_GetRendererInfo(r->sdlRenderer(), &info), 0);
    // Only the software renderer has the 32-bit sums this test is about, so on another one there
    // is nothing to check.
    if (!(info.flags & SDL_RENDERER_SOFTWARE)) GTEST_SKIP() << "the window renderer is " << info.name;
    r->setView({0, 0}, 7.0f);  // about 77 px per unit: the 40-unit sprite is over 3000 px wide
    // A slight turn, a larger one the other way and a half turn, which swaps opposite corners.
    for (const float degrees : {3.0f, -20.0f, 180.0f}) {
      SCOPED_TRACE(degrees);
      r->beginFrame(kBackground);
      r->drawSprite(quarters(), Affine2::fromTrs({0, 0}, degrees, {20, 20}));
      // Quarter centres, turned with the sprite.
      const auto at = [&](float x, float y) {
        // The sprite's scale is left out, so the points stay 5 and 3 units from the centre. That
        // is inside each 20-unit quarter and on screen at all three angles.
        const Vec2 p = r->worldToScreen(Affine2::fromTrs({0, 0}, degrees).apply({x, y}));
        return r->readPixel(static_cast<int>(p.x), static_cast<int>(p.y));
      };
      EXPECT_TRUE(pixelNear(at(-5, 3), kRed, 2)) << "top left";
      EXPECT_TRUE(pixelNear(at(5, 3), kBlue, 2)) << "top right";
      EXPECT_TRUE(pixelNear(at(-5, -3), kGreen, 2)) << "bottom left";
      EXPECT_TRUE(pixelNear(at(5, -3), kYellow, 2)) << "bottom right";
      r->endFrame();
    }
  }
  setLogEcho(true);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace rb
