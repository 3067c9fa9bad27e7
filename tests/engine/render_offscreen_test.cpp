// The offscreen target's own drawing: bilinear resampling checked against a reference sampler,
// static layers shifted with a moving camera against the same sprites drawn one by one, and
// large images and meshes copied from an earlier frame only while nothing about them changed.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Parallel.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/SoftwareCanvas.h"
#include "engine/pixel_check.h"

namespace rb {
namespace {

using test::pixelNear;

// ---- The canvas against a reference sampler ----

struct Surface {
  explicit Surface(int w, int h) : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {}
  ~Surface() { SDL_FreeSurface(s); }
  std::uint32_t at(int x, int y) const { return static_cast<const std::uint32_t*>(s->pixels)[y * s->pitch / 4 + x]; }
  SDL_Surface* s;
};

// Premultiplied texels with hard edges between patches, some translucent, and clear outside.
PremultipliedImage patchwork(int w, int h, bool opaque) {
  PremultipliedImage image;
  image.width = w;
  image.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t a = opaque ? 255u : ((x / 3 + y / 5) % 3 == 0 ? 128u : 255u);
      const std::uint32_t r = (x * 37 + y * 11) % 256 * a / 255, g = (x / 4) % 2 ? a : 0, b = (y * 23) % 256 * a / 255;
      image.pixels.push_back((a << 24) | (r << 16) | (g << 8) | b);
    }
  return image;
}

// Bilinear in floats: texel centres at whole numbers plus a half, clear outside the image.
float reference(const PremultipliedImage& image, Vec2 texel, int shift) {
  const float tx = texel.x - 0.5f, ty = texel.y - 0.5f;
  const int x0 = static_cast<int>(std::floor(tx)), y0 = static_cast<int>(std::floor(ty));
  const float fx = tx - static_cast<float>(x0), fy = ty - static_cast<float>(y0);
  const auto channel = [&](int x, int y) -> float {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0.0f;
    return static_cast<float>((image.pixels[static_cast<size_t>(y) * image.width + x] >> shift) & 0xff);
  };
  return (channel(x0, y0) * (1 - fx) + channel(x0 + 1, y0) * fx) * (1 - fy) +
         (channel(x0, y0 + 1) * (1 - fx) + channel(x0 + 1, y0 + 1) * fx) * fy;
}

// The worst channel difference between the target (drawn over clear) and the reference.
int worstAgainstReference(const Surface& target, const PremultipliedImage& image, const Affine2& screenFromTexel,
                          int x0, int y0, int x1, int y1) {
  const Affine2 texelFromScreen = screenFromTexel.inverse();
  int worst = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Vec2 t = texelFromScreen.apply({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
      for (const int shift : {0, 8, 16, 24}) {
        const int got = static_cast<int>((target.at(x, y) >> shift) & 0xff);
        worst = std::max(worst, std::abs(got - static_cast<int>(std::lround(reference(image, t, shift)))));
      }
    }
  return worst;
}

struct ScaledCase {
  const char* name;
  Affine2 screenFromTexel;
};

class ScaledImage : public ::testing::TestWithParam<ScaledCase> {};

// Scaled, flipped and moved images take their own path through the canvas; every pixel it
// draws, the image's soft outer rim included, is the bilinear sample within rounding.
TEST_P(ScaledImage, MatchesTheBilinearReferenceEverywhere) {
  const PremultipliedImage image = patchwork(23, 17, false);
  Surface target(96, 80);
  SDL_FillRect(target.s, nullptr, 0);
  drawImageAffine(target.s, image, GetParam().screenFromTexel, Color::white());
  EXPECT_LE(worstAgainstReference(target, image, GetParam().screenFromTexel, 0, 0, 96, 80), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Canvas, ScaledImage,
    ::testing::Values(ScaledCase{"WholePixels", {{1, 0}, {0, 1}, {10, 12}}},
                      ScaledCase{"HalfPixel", {{1, 0}, {0, 1}, {10.5f, 12.25f}}},
                      ScaledCase{"BackdropScale", {{1.0034f, 0}, {0, 1.0034f}, {3.3f, 7.7f}}},
                      ScaledCase{"Magnified", {{2.7f, 0}, {0, 3.1f}, {5.2f, 4.6f}}},
                      ScaledCase{"Minified", {{0.45f, 0}, {0, 0.6f}, {20.1f, 30.9f}}},
                      ScaledCase{"FlippedX", {{-2, 0}, {0, 1.5f}, {70.4f, 10.1f}}},
                      ScaledCase{"FlippedY", {{1.5f, 0}, {0, -2}, {10.6f, 60.3f}}},
                      ScaledCase{"PartlyOffTheTarget", {{3, 0}, {0, 3}, {-20.5f, -15.25f}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A large image kept for a window is drawn in bands of rows on several threads: the bands must
// give the very pixels of the image drawn at once, on the scaled path and the turned one alike.
TEST(CanvasBands, BandsDrawnOnThreadsGiveThePixelsOfTheWhole) {
  const PremultipliedImage image = patchwork(23, 17, false);
  struct Case {
    const char* name;
    Affine2 screenFromTexel;
  };
  const Case cases[] = {{"scaled", {{3.3f, 0}, {0, 4.1f}, {2.6f, 1.3f}}},
                        {"backdrop", {{4.0034f, 0}, {0, 4.6173f}, {3.37f, 0.71f}}},
                        {"minified", {{0.6037f * 5, 0}, {0, 0.6271f * 5}, {-7.13f, -3.29f}}},
                        {"flipped", {{-3, 0}, {0, -4.5f}, {80.2f, 77.9f}}},
                        {"turned", Affine2::fromTrs({48, 40}, 33, {3.1f, 3.4f}) * Affine2{{1, 0}, {0, 1}, {-11.5f, -8.5f}}}};
  for (const Case& c : cases) {
    Surface whole(96, 80), banded(96, 80);
    SDL_FillRect(whole.s, nullptr, 0x40102030u);
    SDL_FillRect(banded.s, nullptr, 0x40102030u);
    drawImageAffine(whole.s, image, c.screenFromTexel, {0.9f, 0.8f, 1, 0.75f});
    const int bands[] = {0, 5, 6, 31, 57, 80};  // uneven, one a single row
    runInParallel(std::size(bands) - 1, 4, [&](size_t b) {
      drawImageAffine(banded.s, image, c.screenFromTexel, {0.9f, 0.8f, 1, 0.75f}, {bands[b], bands[b + 1]});
    });
    int differ = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 96; ++x) differ += whole.at(x, y) != banded.at(x, y);
    EXPECT_EQ(differ, 0) << c.name;
  }
}

// The shift of a layer tile: each fraction against the reference over the pixels it covers.
TEST(CanvasShift, ShiftedImageMatchesTheBilinearReferenceAtEveryFraction) {
  const PremultipliedImage image = patchwork(33, 29, false);
  for (const int fx : {0, 1, 64, 128, 200, 255}) {
    for (const int fy : {0, 77, 128, 254}) {
      Surface target(60, 50);
      SDL_FillRect(target.s, nullptr, 0);
      blitShifted(target.s, image, 7, 5, fx, fy, false);
      const Affine2 placed{{1, 0}, {0, 1}, {7 + fx / 256.0f, 5 + fy / 256.0f}};
      // It covers x + 1 .. x + width - 1, y + 1 .. y + height - 1 and nothing else.
      EXPECT_LE(worstAgainstReference(target, image, placed, 8, 6, 7 + 33, 5 + 29), 2) << fx << ", " << fy;
      EXPECT_EQ(target.at(7, 20), 0u) << "the apron column is not drawn";
      EXPECT_EQ(target.at(7 + 33, 20), 0u) << "nothing right of the image";
      EXPECT_EQ(target.at(20, 5 + 29), 0u) << "nothing below the image";
    }
  }
}

// Opaque art stays opaque through every blend, so it is stored instead of blended; a blend
// rounding down twice once made it 254.
TEST(CanvasShift, OpaqueArtStaysOpaqueWhereverItLands) {
  const PremultipliedImage image = patchwork(40, 40, true);
  for (const Affine2& placed : {Affine2{{1, 0}, {0, 1}, {4.5f, 4.5f}}, Affine2{{1.3f, 0}, {0, 0.9f}, {4.2f, 4.7f}},
                                Affine2::fromTrs({30, 20}, 30.0f) * Affine2{{1, 0}, {0, 1}, {-20, -20}}}) {
    Surface target(64, 64);
    SDL_FillRect(target.s, nullptr, 0);
    drawImageAffine(target.s, image, placed, Color::white());
    EXPECT_EQ(target.at(30, 22) >> 24, 255u);
  }
  Surface target(64, 64);
  SDL_FillRect(target.s, nullptr, 0);
  blitShifted(target.s, image, 2, 2, 128, 128, true);
  for (int y = 3; y < 42; ++y)
    for (int x = 3; x < 42; ++x) ASSERT_EQ(target.at(x, y) >> 24, 255u) << x << ", " << y;
}

// ---- Static layers under a moving camera ----

SpriteDef square(const char* name, Color fill) {
  SpriteDef s;
  s.name = name;
  s.size = {1, 1};
  s.shapes.push_back(makeRect({0.5f, 0.5f}, {1, 1}, fill));
  return s;
}

std::vector<Rgba8> pixelsOf(const Renderer2D& r) {
  std::vector<Rgba8> out;
  for (int y = 0; y < r.height(); ++y)
    for (int x = 0; x < r.width(); ++x) out.push_back(r.readPixel(x, y));
  return out;
}

struct Difference {
  int worst = 0;
  int over64 = 0;
  double mean = 0;
};

Difference compare(const std::vector<Rgba8>& a, const std::vector<Rgba8>& b) {
  Difference d;
  for (size_t i = 0; i < a.size(); ++i) {
    const int worst = std::max({std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b),
                                std::abs(a[i].a - b[i].a)});
    d.worst = std::max(d.worst, worst);
    d.over64 += worst > 64;
    d.mean += worst;
  }
  d.mean /= static_cast<double>(std::max<size_t>(a.size(), 1));
  return d;
}

const Color kSky{0.1f, 0.2f, 0.6f, 1.0f};

class LayerUnderMovingCamera : public ::testing::Test {
 protected:
  static constexpr int kWidth = 300, kHeight = 200;
  void SetUp() override {
    setLogEcho(false);
    layered_ = Renderer2D::createOffscreen(kWidth, kHeight);
    oneByOne_ = Renderer2D::createOffscreen(kWidth, kHeight);
    ASSERT_TRUE(layered_ && oneByOne_);
    // Hard-edged squares at fractional places, one turned, in a back layer lying on the sky and
    // a front layer over it: the opaque tiles' copy and the blended tiles' path.
    for (int i = 0; i < 6; ++i)
      back_.push_back({&white_, Affine2::fromTrs({-5.3f + 2.1f * i, -1.4f + 0.37f * i}, i == 3 ? 30.0f : 0.0f,
                                                 {1.3f, 0.9f + 0.1f * i})});
    for (int i = 0; i < 4; ++i)
      front_.push_back({&red_, Affine2::fromTrs({-4.1f + 2.7f * i, 1.6f - 0.45f * i}, 0.0f, {0.6f, 1.7f}),
                        {1, 1, 1, 0.7f}});
  }
  void TearDown() override { setLogEcho(true); }

  void drawBoth(Vec2 center) {
    layered_->beginFrame(kSky);
    layered_->setView(center, 5.0f);
    layered_->drawStaticLayer(1, 11, back_, kSky);
    layered_->drawStaticLayer(2, 22, front_, std::nullopt);
    layered_->endFrame();
    oneByOne_->beginFrame(kSky);
    oneByOne_->setView(center, 5.0f);
    for (const auto* list : {&back_, &front_})
      for (const LayerSprite& s : *list) oneByOne_->drawSprite(*s.sprite, s.world, s.tint);
    oneByOne_->endFrame();
  }

  SpriteDef white_ = square("test_shift_white", {1, 1, 1, 1});
  SpriteDef red_ = square("test_shift_red", {0.9f, 0.1f, 0.1f, 1});
  std::vector<LayerSprite> back_, front_;
  std::unique_ptr<Renderer2D> layered_, oneByOne_;
};

// 20 px per unit: the camera moves 0.37 px right and 0.23 px up a frame (and back), so the
// layer lands between pixels in every frame. Sampling the composed layer once more blurs an
// edge the sprites' own rasters keep sharp: up to 77 off at single edge pixels, 0.5 on average
// (measured). A layer put one pixel off is 170 to 210 off, at 550 and more pixels, 1.7 on average.
TEST_F(LayerUnderMovingCamera, KeepsItsTilesAndMatchesTheSpritesDrawnOneByOne) {
  // The scale must hold a few frames before layers are made.
  for (int i = 0; i < 4; ++i) drawBoth({0, 0});
  const int builtAtStart = layered_->stats().layerTilesBuilt;
  ASSERT_GT(builtAtStart, 0) << "nothing was drawn from a layer";
  for (int frame = 1; frame <= 24; ++frame) {
    const float step = frame <= 12 ? frame : 24 - frame;
    drawBoth({step * 0.37f / 20.0f, -step * 0.23f / 20.0f});
    const Difference d = compare(pixelsOf(*layered_), pixelsOf(*oneByOne_));
    EXPECT_LE(d.worst, 100) << "frame " << frame;
    EXPECT_LE(d.over64, 100) << "frame " << frame;
    EXPECT_LE(d.mean, 1.0) << "frame " << frame;
  }
  // A few new tiles come into view at most; a layer made again in every frame would be 24 x 2 x 4.
  EXPECT_LE(layered_->stats().layerTilesBuilt - builtAtStart, 8);
}

// Once the camera stays put between pixels the layer is made again where it stands, so a
// still picture has no filter's blur at all.
TEST_F(LayerUnderMovingCamera, ACameraAtRestGetsTheExactPicture) {
  for (int i = 0; i < 4; ++i) drawBoth({0, 0});
  for (int frame = 1; frame <= 6; ++frame) drawBoth({frame * 0.41f / 20.0f, 0.0f});
  for (int frame = 0; frame < 5; ++frame) drawBoth({6 * 0.41f / 20.0f, -0.5f / 20.0f});
  const Difference d = compare(pixelsOf(*layered_), pixelsOf(*oneByOne_));
  EXPECT_LE(d.worst, 3);
}

// ---- Large images copied from the last frame ----

struct StillCase {
  const char* name;
  Vec2 center;  // the camera in the last frame (it stood at the origin before)
  Color tint;
  bool newArt;  // the art changed in place under the same name
};

class LargeImage : public ::testing::TestWithParam<StillCase> {};

// A backdrop covering the whole target drawn three frames at one place is copied from then on;
// whatever changes must show at once, exactly as a fresh renderer draws it.
TEST_P(LargeImage, IsCopiedOnlyWhileNothingAboutItChanged) {
  setLogEcho(false);
  const StillCase& c = GetParam();
  SpriteDef art = square("test_still_backdrop", {0.3f, 0.6f, 0.2f, 1});
  art.shapes.push_back(makeRect({0.25f, 0.25f}, {0.2f, 0.2f}, {1, 1, 0, 1}));
  auto kept = Renderer2D::createOffscreen(160, 120);
  auto fresh = Renderer2D::createOffscreen(160, 120);
  const Affine2 world = Affine2::fromTrs({0.013f, -0.007f}, 0.0f, {9.7f, 7.3f});
  for (int i = 0; i < 3; ++i) {
    kept->beginFrame(kSky);
    kept->setView({0, 0}, 3.0f);
    kept->drawSprite(art, world);
    kept->endFrame();
  }
  if (c.newArt) art.shapes[1].fill = {0, 0, 1, 1};
  for (Renderer2D* r : {kept.get(), fresh.get()}) {
    r->beginFrame(kSky);
    r->setView(c.center, 3.0f);
    r->drawSprite(art, world, c.tint);
  }
  const Difference d = compare(pixelsOf(*kept), pixelsOf(*fresh));
  EXPECT_LE(d.worst, 1);
  setLogEcho(true);
}

INSTANTIATE_TEST_SUITE_P(Offscreen, LargeImage,
                         ::testing::Values(StillCase{"Unchanged", {0, 0}, Color::white(), false},
                                           StillCase{"CameraMovedHalfAPixel", {0.5f / 20.0f, 0}, Color::white(), false},
                                           StillCase{"Tinted", {0, 0}, {1, 0.5f, 0.5f, 0.8f}, false},
                                           StillCase{"ArtChanged", {0, 0}, Color::white(), true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PanelCase {
  const char* name;
  ScreenRect last;  // the panel in the last frame (it stood at kPanel before)
  Color color;
};

const ScreenRect kPanel{30, 20, 100, 70};
const Color kPanelColor{0.9f, 0.8f, 0.2f, 0.8f};

class LargePanel : public ::testing::TestWithParam<PanelCase> {};

// An interface panel with a soft shadow drawn unchanged is blended from a buffer after a frame;
// a panel that moves or changes colour is filled afresh, exactly as a fresh renderer fills it.
TEST_P(LargePanel, IsBlendedFromItsBufferOnlyWhileUnchanged) {
  const PanelCase& c = GetParam();
  auto kept = Renderer2D::createOffscreen(160, 120);
  auto fresh = Renderer2D::createOffscreen(160, 120);
  const Shadow shadow{{0, 6}, 14, {0, 0, 0, 0.4f}};
  for (int i = 0; i < 3; ++i) {
    kept->beginFrame(kSky);
    kept->drawRoundedRect(kPanel, 24, kPanelColor, shadow);
    kept->endFrame();
  }
  for (Renderer2D* r : {kept.get(), fresh.get()}) {
    r->beginFrame(kSky);
    r->drawRoundedRect(c.last, 24, c.color, shadow);
  }
  const Difference d = compare(pixelsOf(*kept), pixelsOf(*fresh));
  EXPECT_LE(d.worst, 2);
}

INSTANTIATE_TEST_SUITE_P(Offscreen, LargePanel,
                         ::testing::Values(PanelCase{"Unchanged", kPanel, kPanelColor},
                                           PanelCase{"MovedHalfAPixel", {30.5f, 20, 100, 70}, kPanelColor},
                                           PanelCase{"MovedAWholePixel", {31, 21, 100, 70}, kPanelColor},
                                           PanelCase{"Recoloured", kPanel, {0.2f, 0.8f, 0.9f, 0.8f}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rb
