/*
 * Rasterises small sprites built in code and compares chosen pixels with the colours their
 * geometry predicts. P and U turn pixel positions and lengths into sprite units, spriteWith wraps
 * a shape in a 2x2 sprite, and the tests sample the finished Image. The list from coverageCases
 * serves twice: for the parameterised edge test, and for the last test, which adds the sprites
 * from the assets folder and compares the quick rasteriser with the one that measures each pixel.
 * The tests share constants but no changing state, so their order doesn't matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/Rasterizer.h"
#include "engine/render/SpriteLoader.h"
#include "engine/pixel_check.h"

namespace rb {
namespace {

using test::pixelNear;

// Shapes are laid out in pixels of a 40x40 raster of a 2x2 sprite at 20 px per
// unit; P converts a pixel-space point (y down) to sprite units (y up).
constexpr float kPpu = 20.0f;
// Pixel centres lie at half coordinates, so P(20.5, 20.5), which is (1.025, 0.975) in units, is
// the middle of pixel (20, 20).
Vec2 P(float px, float py) { return {px / kPpu, 2.0f - py / kPpu}; }
// For lengths, which need scaling but no flip: U(10) is 0.5 units.
float U(float pixels) { return pixels / kPpu; }

const Color kFill{0.2f, 0.4f, 0.8f, 1.0f};
const Color kInk{0.05f, 0.05f, 0.1f, 1.0f};
constexpr float kOutlinePx = 2.0f;

SpriteDef spriteWith(Shape shape) {
  SpriteDef s;
  s.name = "probe";
  s.size = {2.0f, 2.0f};
  s.shapes.push_back(std::move(shape));
  return s;
}

struct CoverageCase {
  std::string name;
  Shape shape;
};

void PrintTo(const CoverageCase& c, std::ostream* os) { *os << c.name; }

// Every shape is centred on pixel (20, 20) and has its right edge through the
// centre of pixel (30, 20), so with a 2 px outline centred on the edge:
// (20, 20) is fill, (30, 20) is pure outline, (31, 20) is half covered.
std::vector<CoverageCase> coverageCases() {
  const Vec2 c = P(20.5f, 20.5f);
  // The right edge is at 30.5 px each time. Circle and ellipse take radii (20.5 + 10), rectangles
  // take full sizes (20.5 + 20 / 2), the capsule adds its radius to its end point (24.5 + 6), and
  // the polyline adds half its 12 px width to its last point.
  return {
      {"circle", makeCircle(c, U(10), kFill)},
      {"ellipse", makeEllipse(c, {U(10), U(6)}, kFill)},
      {"rect", makeRect(c, {U(20), U(12)}, kFill)},
      {"roundedRect", makeRoundedRect(c, {U(20), U(12)}, U(4), kFill)},
      {"capsule", makeCapsule(P(14.5f, 20.5f), P(24.5f, 20.5f), U(6), kFill)},
      {"polygon",
       makePolygon({P(10.5f, 10.5f), P(30.5f, 10.5f), P(30.5f, 30.5f), P(20.5f, 25.5f), P(10.5f, 30.5f)}, kFill)},
      {"polyline", makePolyline({P(10.5f, 30.5f), P(10.5f, 20.5f), P(24.5f, 20.5f)}, U(12), kFill)},
  };
}

class ShapeCoverage : public ::testing::TestWithParam<CoverageCase> {};

// The outline spans 29.5 to 31.5 px, so pixel 31 is covered for half its width and its alpha
// should be near 128.
TEST_P(ShapeCoverage, FillOutlineEdgeAndOutside) {
  const Image img = rasterizeSprite(spriteWith(withOutline(GetParam().shape, kInk, U(kOutlinePx))), kPpu);
  ASSERT_EQ(img.width, 40);
  ASSERT_EQ(img.height, 40);
  EXPECT_TRUE(pixelNear(img.pixel(20, 20), toRgba8(kFill), 1)) << "centre";
  EXPECT_TRUE(pixelNear(img.pixel(30, 20), toRgba8(kInk), 1)) << "on the edge: outline";
  const Rgba8 edge = img.pixel(31, 20);
  EXPECT_GT(edge.a, 110) << "outer edge of the outline is partly covered";
  EXPECT_LT(edge.a, 145);
  // Alpha is set to 0 on both sides to compare colour alone. Colour premultiplied by the half
  // coverage would be about half as large and miss the tolerance.
  EXPECT_TRUE(pixelNear({edge.r, edge.g, edge.b, 0}, {toRgba8(kInk).r, toRgba8(kInk).g, toRgba8(kInk).b, 0}, 2))
      << "straight alpha keeps the outline colour at the edge";
  EXPECT_EQ(img.pixel(36, 20).a, 0) << "well outside";
  EXPECT_EQ(img.pixel(2, 2).a, 0) << "corner";
}

INSTANTIATE_TEST_SUITE_P(AllKinds, ShapeCoverage, ::testing::ValuesIn(coverageCases()),
                         [](const auto& info) { return info.param.name; });

TEST(Rasterizer, EdgeWithoutOutlineIsPartlyCoveredFill) {
  const Image img = rasterizeSprite(spriteWith(makeCircle(P(20.5f, 20.5f), U(10), kFill)), kPpu);
  // With no outline the shape ends at 30.5, so the half-covered pixel is now 30 and pixel 31 is
  // already clear.
  const Rgba8 edge = img.pixel(30, 20);
  EXPECT_GT(edge.a, 110);
  EXPECT_LT(edge.a, 145);
  EXPECT_TRUE(pixelNear({edge.r, edge.g, edge.b, 255}, toRgba8(kFill), 2));
  EXPECT_EQ(img.pixel(31, 20).a, 0);
}

TEST(Rasterizer, SizeAndRadiusFollowPixelsPerUnit) {
  // A circle of radius 0.5 units centred in a 2x2 box.
  const SpriteDef sprite = spriteWith(makeCircle({1.0f, 1.0f}, 0.5f, kFill));
  // The sampled points lie 0.15 units to either side of the edge. Even at 10 px per unit that is
  // 1.5 px, clear of the softened edge.
  for (const float ppu : {10.0f, 20.0f, 47.5f}) {
    SCOPED_TRACE(ppu);
    const Image img = rasterizeSprite(sprite, ppu);
    const int side = static_cast<int>(std::ceil(2.0f * ppu));
    ASSERT_EQ(img.width, side);
    ASSERT_EQ(img.height, side);
    // Takes sprite units with y up and flips y to find the row: at 10 px per unit, (1.35, 1) is
    // pixel (13, 10).
    const auto at = [&](float ux, float uy) {
      return img.pixel(static_cast<int>(ux * ppu), static_cast<int>((2.0f - uy) * ppu));
    };
    EXPECT_EQ(at(1.0f + 0.35f, 1.0f).a, 255);
    EXPECT_EQ(at(1.0f, 1.0f - 0.35f).a, 255);
    EXPECT_EQ(at(1.0f + 0.65f, 1.0f).a, 0);
    EXPECT_EQ(at(1.0f, 1.0f + 0.65f).a, 0);
  }
}

TEST(Rasterizer, RotationTurnsShapeAboutItsCentre) {
  // Lying flat, the bar covers 10.5 to 30.5 across and 17.5 to 23.5 down, so pixel (28, 20) is in
  // it and (20, 28) is not; a quarter turn swaps the two.
  const Shape bar = makeRect(P(20.5f, 20.5f), {U(20), U(6)}, kFill);
  const Image flat = rasterizeSprite(spriteWith(bar), kPpu);
  const Image upright = rasterizeSprite(spriteWith(withRotation(bar, 90.0f)), kPpu);
  EXPECT_EQ(flat.pixel(28, 20).a, 255);
  EXPECT_EQ(flat.pixel(20, 28).a, 0);
  EXPECT_EQ(upright.pixel(28, 20).a, 0);
  EXPECT_EQ(upright.pixel(20, 28).a, 255);
  EXPECT_EQ(upright.pixel(20, 12).a, 255);
}

TEST(Rasterizer, LaterShapesBlendOverEarlierOnes) {
  SpriteDef s = spriteWith(makeRect(P(10, 20), {U(20), U(40)}, {1, 0, 0, 1}));  // left half red
  // The disc spans 12.5 to 28.5 px and the red ends at 20, so column 16 has both and column 24 has
  // blue alone. There the colour stays full blue and only alpha is halved, because the image holds
  // straight alpha.
  s.shapes.push_back(makeCircle(P(20.5f, 20.5f), U(8), {0, 0, 1, 0.5f}));       // half-clear blue
  const Image img = rasterizeSprite(s, kPpu);
  EXPECT_TRUE(pixelNear(img.pixel(5, 20), {255, 0, 0, 255}, 1)) << "red alone";
  EXPECT_TRUE(pixelNear(img.pixel(16, 20), {128, 0, 128, 255}, 2)) << "blue over red";
  EXPECT_TRUE(pixelNear(img.pixel(24, 20), {0, 0, 255, 128}, 2)) << "blue over nothing";
}

TEST(Rasterizer, TranslucentFillDoesNotShowItsOutlineUnderneath) {
  // Were the outline painted as a larger solid disc beneath the fill, ink would darken the centre
  // and raise its alpha above 128.
  const Shape s = withOutline(makeCircle(P(20.5f, 20.5f), U(10), {1, 1, 1, 0.5f}), kInk, U(kOutlinePx));
  const Image img = rasterizeSprite(spriteWith(s), kPpu);
  EXPECT_TRUE(pixelNear(img.pixel(20, 20), {255, 255, 255, 128}, 1));
}

TEST(Rasterizer, TransparentBorderCarriesTheArtColour) {
  // Filtering at a sprite's edge must not pull in black.
  const Image img = rasterizeSprite(spriteWith(makeCircle(P(20.5f, 20.5f), U(10), {1, 1, 1, 1})), kPpu);
  // This pixel starts 1.5 px past the edge at 30.5: uncovered, yet it must hold the disc's white.
  const Rgba8 beside = img.pixel(32, 20);
  EXPECT_EQ(beside.a, 0);
  EXPECT_TRUE(pixelNear(beside, {255, 255, 255, 0}, 1));
  EXPECT_TRUE(pixelNear(img.pixel(0, 0), {0, 0, 0, 0}, 0)) << "far corner stays untouched";
}

TEST(Rasterizer, HugeRequestIsScaledDownToTheLimit) {
  SpriteDef strip = spriteWith(makeRect({1.0f, 0.005f}, {2.0f, 0.01f}, kFill));
  // At 1e6 px per unit the strip would be 2,000,000 px wide. The scale is lowered for both sides
  // together, so the height keeps its ratio of 1 to 200, rounded up.
  strip.size = {2.0f, 0.01f};
  const Image img = rasterizeSprite(strip, 1e6f);
  EXPECT_EQ(img.width, kMaxRasterSide);
  EXPECT_EQ(img.height, static_cast<int>(std::ceil(0.01f * kMaxRasterSide / 2.0f)));
  EXPECT_EQ(img.pixel(kMaxRasterSide / 2, img.height / 2).a, 255);
}

// The rasteriser skips the runs of pixels far from any edge; every sprite of the game, and the
// test shapes turned and outlined, must come out byte for byte as when each pixel is measured.
TEST(Rasterizer, SkippingRunsFarFromEdgesChangesNoPixel) {
  std::vector<SpriteDef> sprites;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(RAGBLADE_ASSETS_DIR) / "sprites")) {
    SpriteLoadResult loaded = loadSpriteFile(entry.path().string());
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    for (SpriteDef& s : loaded.sprites) sprites.push_back(std::move(s));
  }
  for (const CoverageCase& c : coverageCases()) {
    sprites.push_back(spriteWith(withOutline(withRotation(c.shape, 33.0f), kInk, U(kOutlinePx))));
    sprites.back().name = c.name;
  }
  // An almost empty sprites folder would let the comparison pass with little compared;
  // coverageCases supplies just seven.
  ASSERT_GT(sprites.size(), 50u);
  for (const SpriteDef& sprite : sprites) {
    for (const float ppu : {17.0f, 38.5f}) {
      const Image fast = rasterizeSprite(sprite, ppu);
      const Image every = rasterizeSpriteEveryPixel(sprite, ppu);
      ASSERT_EQ(fast.width, every.width);
      ASSERT_EQ(fast.height, every.height);
      size_t differing = 0;
      // Counting the differing bytes keeps a failure message to one number instead of two whole
      // images.
      for (size_t i = 0; i < fast.rgba.size(); ++i) differing += fast.rgba[i] != every.rgba[i];
      EXPECT_EQ(differing, 0u) << sprite.name << " at " << ppu << " px per unit";
    }
  }
}

}  // namespace
}  // namespace rb
