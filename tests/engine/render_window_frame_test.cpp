// A window's frame is held until it is shown: what opaque draws hide is skipped and neighbours
// sharing a texture go to SDL together. The picture must be the one drawn call by call.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Renderer2D.h"
#include "engine/pixel_check.h"

namespace rb {
namespace {

using test::pixelNear;

constexpr int kWidth = 320, kHeight = 180;

SpriteDef filled(const char* name, Vec2 size, Color fill) {
  SpriteDef s;
  s.name = name;
  s.size = size;
  s.shapes.push_back(makeRect({size.x / 2, size.y / 2}, size, fill));
  return s;
}

// Stripes both ways, so that a part of it shown from the wrong place shows.
SpriteDef striped(const char* name, Vec2 size) {
  SpriteDef s = filled(name, size, {0.3f, 0.5f, 0.9f, 1});
  for (int i = 0; i < 7; ++i)
    s.shapes.push_back(makeRect({size.x * (i + 0.5f) / 7, size.y / 2}, {size.x / 21, size.y}, {0.9f, 0.2f * i, 0.1f, 1}));
  for (int i = 0; i < 5; ++i)
    s.shapes.push_back(makeRect({size.x / 2, size.y * (i + 0.5f) / 5}, {size.x, size.y / 15}, {0.1f, 0.9f, 0.2f * i, 1}));
  return s;
}

SpriteDef disc() {
  SpriteDef s;
  s.name = "dot";
  s.size = {1, 1};
  s.shapes.push_back(makeCircle({0.5f, 0.5f}, 0.45f, {1, 0.8f, 0.2f, 1}));
  return s;
}

class WindowFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver: " << SDL_GetError();
    window_ = SDL_CreateWindow("window frame test", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    setLogEcho(false);
    RendererOptions options;
    options.vsync = false;
    r_ = Renderer2D::createForWindow(window_, options);
    ASSERT_NE(r_, nullptr);
    r_->setView({0, 0}, 4.5f);  // 20 px per unit, world (0, 0) at (160, 90)
  }
  void TearDown() override {
    r_.reset();
    setLogEcho(true);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // The whole frame drawn so far (sent to SDL first).
  std::vector<Rgba8> pixels() const {
    r_->readPixel(0, 0);
    std::vector<Rgba8> out(static_cast<size_t>(kWidth) * kHeight);
    EXPECT_EQ(SDL_RenderReadPixels(r_->sdlRenderer(), nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), kWidth * 4), 0)
        << SDL_GetError();
    return out;
  }

  SDL_Window* window_ = nullptr;
  std::unique_ptr<Renderer2D> r_;
};

// A striped sky over the whole view (kept, then shown in pieces around what hides it on OpenGL),
// a static layer of ground and see-through squares, a half-hidden opaque block, forty dots of
// one texture, a translucent veil, a panel and a label.
TEST_F(WindowFrame, HeldAndBatchedDrawsShowTheFrameDrawnCallByCall) {
  const SpriteDef sky = striped("sky", {20, 12});
  const SpriteDef ground = filled("ground", {20, 3}, {0.4f, 0.3f, 0.2f, 1});
  const SpriteDef glass = filled("glass", {2, 2}, {1, 1, 1, 0.5f});
  const SpriteDef block = filled("block", {3, 3}, {0.8f, 0.1f, 0.1f, 1});
  const SpriteDef dot = disc();
  std::vector<LayerSprite> layer = {{&ground, Affine2::fromTrs({0, -3}, 0, {1, 1})}};
  for (int i = 0; i < 4; ++i) layer.push_back({&glass, Affine2::fromTrs({-6.0f + 4 * i, 1.5f}, 0, {1, 1})});
  const auto drawFrame = [&] {
    r_->beginFrame({0, 0, 0, 1});
    r_->drawSprite(sky, Affine2::fromTrs({0, 0}, 0, {1, 1}));
    r_->drawStaticLayer(1, 42, layer, std::nullopt);
    r_->drawSprite(block, Affine2::fromTrs({5, -3}, 0, {1, 1}));
    // Overlapping, each its own tint: their order shows.
    for (int i = 0; i < 40; ++i)
      r_->drawSprite(dot, Affine2::fromTrs({-7.5f + 0.4f * i, 0.8f * static_cast<float>(i % 5) - 2}, 10.0f * i, {1, 1}),
                     {1.0f - 0.02f * i, 0.3f + 0.015f * i, 0.5f, 0.9f});
    r_->drawSprite(block, Affine2::fromTrs({-5, 3}, 0, {1, 1}), {1, 1, 1, 0.4f});
    r_->drawRoundedRect({200, 10, 100, 40}, 8, {0.1f, 0.1f, 0.1f, 0.8f}, Shadow{});
    TextStyle style;
    style.size = 16;
    r_->drawText("Round 1", style, {210, 20});
  };
  // The layer waits for a steady scale before it builds its tiles.
  for (int i = 0; i < 4; ++i) {
    drawFrame();
    r_->endFrame();
  }
  drawFrame();
  const std::vector<Rgba8> held = pixels();
  r_->endFrame();
  const RenderStats stats = r_->stats();
  ASSERT_GT(stats.layerTilesBuilt, 0) << "the layer was drawn sprite by sprite";
  EXPECT_GT(stats.windowDrawsHidden, 0) << "the clear under the sky at least";
  EXPECT_LT(stats.windowDrawCalls + stats.windowDrawsHidden, stats.windowDraws) << "the forty dots share calls";

  r_->setDrawCulling(false);
  r_->setDrawBatching(false);
  drawFrame();
  const std::vector<Rgba8> reference = pixels();
  r_->endFrame();
  EXPECT_EQ(r_->stats().windowDrawsHidden, 0);
  EXPECT_EQ(r_->stats().windowDrawCalls, r_->stats().windowDraws);
  ASSERT_EQ(held.size(), reference.size());
  int differ = 0;
  for (size_t i = 0; i < held.size(); ++i) differ += !pixelNear(held[i], reference[i], 0);
  EXPECT_EQ(differ, 0) << "pixels that differ from the frame drawn call by call";
}

// Half-transparent tiles over a red block: the block must still show through, pink.
TEST_F(WindowFrame, AHalfTransparentTileNeverHidesWhatIsBehindIt) {
  const SpriteDef red = filled("red", {4, 4}, {1, 0, 0, 1});
  const SpriteDef veil = filled("veil", {16, 9}, {1, 1, 1, 0.5f});
  const std::vector<LayerSprite> layer(4, LayerSprite{&veil, Affine2::fromTrs({0, 0}, 0, {1, 1})});
  for (int i = 0; i < 5; ++i) {
    r_->beginFrame({0, 0, 1, 1});
    r_->drawSprite(red, Affine2::fromTrs({0, 0}, 0, {1, 1}));
    r_->drawStaticLayer(7, 1, layer, std::nullopt);
    if (i < 4) r_->endFrame();
  }
  // Four layers of half white over red: 1 - 0.5^4 of white.
  const Rgba8 pink{255, 239, 239, 255};
  EXPECT_TRUE(pixelNear(r_->readPixel(160, 90), pink, 3)) << "the block under the veil";
  const Rgba8 paleBlue{239, 239, 255, 255};
  EXPECT_TRUE(pixelNear(r_->readPixel(10, 10), paleBlue, 3)) << "the background under the veil";
  r_->endFrame();
  EXPECT_GT(r_->stats().layerTilesBuilt, 0);
}

// A large image and a large panel that stay put are copied from a kept box after their second
// frame: the picture stays the one drawn afresh, and a move or a new tint shows at once.
TEST_F(WindowFrame, StillImagesAndPanelsKeepTheirPictureAndFollowChanges) {
  SpriteDef sky;
  sky.name = "banded sky";
  sky.size = {20, 12};
  for (int band = 0; band < 4; ++band)
    sky.shapes.push_back(makeRect({10, 1.5f + 3 * band}, {20, 3}, {0.2f * band, 0.4f, 1 - 0.2f * band, 1}));
  sky.shapes.push_back(makeCircle({13, 8}, 1.5f, {1, 1, 0.8f, 1}));
  const auto drawFrame = [&](Vec2 at, Color tint) {
    r_->beginFrame({0, 0, 0, 1});
    r_->drawSprite(sky, Affine2::fromTrs(at, 0, {1, 1}), tint);
    r_->drawRoundedRect({40, 30, 120, 90}, 20, {0.9f, 0.9f, 0.9f, 0.7f}, Shadow{});
    return pixels();
  };
  const Color plain = Color::white();
  const std::vector<Rgba8> fresh = drawFrame({0.25f, 0.1f}, plain);
  r_->endFrame();
  for (int i = 0; i < 3; ++i) {
    const std::vector<Rgba8> kept = drawFrame({0.25f, 0.1f}, plain);
    r_->endFrame();
    int far = 0;
    for (size_t k = 0; k < kept.size(); ++k) far += !pixelNear(kept[k], fresh[k], 8);
    // Only edge pixels may differ: SDL's software renderer samples nearest and snaps triangles
    // to whole pixels, the kept box is resampled bilinearly and filled anti-aliased (measured:
    // 702 pixels, 1.2 %; none on OpenGL). A box put a pixel off differs along every edge.
    EXPECT_LE(far, static_cast<int>(kWidth * kHeight / 64)) << "frame " << i + 2;
  }
  // The sun's middle, where it goes once the sky has moved two units left, and its tint.
  const auto pixelAt = [](const std::vector<Rgba8>& p, int x, int y) { return p[static_cast<size_t>(y) * kWidth + x]; };
  const int sunX = static_cast<int>(160 + (13 - 10 + 0.25f) * 20), sunY = static_cast<int>(90 - (8 - 6 + 0.1f) * 20);
  EXPECT_TRUE(pixelNear(pixelAt(fresh, sunX, sunY), {255, 255, 204, 255}, 3));
  const std::vector<Rgba8> moved = drawFrame({-1.75f, 0.1f}, plain);
  r_->endFrame();
  EXPECT_FALSE(pixelNear(pixelAt(moved, sunX, sunY), {255, 255, 204, 255}, 30)) << "the sun moved away";
  EXPECT_TRUE(pixelNear(pixelAt(moved, sunX - 40, sunY), {255, 255, 204, 255}, 3)) << "to here";
  drawFrame({-1.75f, 0.1f}, plain);
  r_->endFrame();
  const std::vector<Rgba8> tinted = drawFrame({-1.75f, 0.1f}, {1, 0, 0, 1});
  r_->endFrame();
  EXPECT_TRUE(pixelNear(pixelAt(tinted, sunX - 40, sunY), {255, 0, 0, 255}, 3)) << "tinted at once";
}

}  // namespace
}  // namespace rb
