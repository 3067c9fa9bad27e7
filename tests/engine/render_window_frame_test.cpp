// A window's frame is held until it is shown: what opaque draws hide is skipped and neighbours
// sharing a texture go to SDL together. The picture must be the one drawn call by call.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/RasterStore.h"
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
  // A window draws differently on SDL's software renderer (the suite's own video driver) and on
  // a GL (layer atlas pages, kept meshes, first-frame set-up, textures of part of a raster). So
  // every test here, run on the software renderer, also runs itself in a child process under
  // Xvfb, where SDL picks Mesa's software GL, and fails when the child fails.
  bool onSoftwareRenderer() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(r_->sdlRenderer(), &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  }
  // Whether the test ran on a GL in a child (the caller of a GL-only test then returns).
  bool ranOnAGl() {
    if (std::getenv("RAGBLADE_GL_CHILD")) {
      EXPECT_FALSE(onSoftwareRenderer()) << "the child under Xvfb has no GL";
      return false;
    }
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) return false;
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
      ADD_FAILURE() << "cannot find this test program";
      return false;
    }
    self[n] = '\0';
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Mesa and libdbus leave allocations that the leak checker would blame on the child.
    const std::string command = std::string("RAGBLADE_GL_CHILD=1 SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 ") +
                                "xvfb-run -a -s '-screen 0 640x480x24' '" + self + "' --gtest_filter=" +
                                test->test_suite_name() + "." + test->name() + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "on a GL: " << command;
    return true;
  }

  void SetUp() override {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver: " << SDL_GetError();
    window_ = SDL_CreateWindow("window frame test", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    setLogEcho(false);
    ASSERT_TRUE(newRenderer(4.5f)) << SDL_GetError();  // 20 px per unit, world (0, 0) at (160, 90)
    if (onSoftwareRenderer()) onAGlToo_ = ranOnAGl();
  }
  // A renderer of its own for the window, as a new window's first frame finds it.
  bool newRenderer(float orthoSize) {
    RendererOptions options;
    options.vsync = false;
    r_.reset();
    r_ = Renderer2D::createForWindow(window_, options);
    if (!r_) return false;
    r_->setView({0, 0}, orthoSize);
    return true;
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
  bool onAGlToo_ = false;  // the test also ran on a GL, in a child
};

// How many pixels of two pictures of the same size differ by more than `tolerance`.
int pixelsApart(const std::vector<Rgba8>& a, const std::vector<Rgba8>& b, int tolerance) {
  int apart = 0;
  for (size_t i = 0; i < a.size(); ++i) apart += !pixelNear(a[i], b[i], tolerance);
  return apart;
}

// A striped sky over the whole view (kept, then shown in pieces around what hides it on OpenGL),
// a static layer of ground (filled with its one colour on OpenGL) and see-through squares, a
// half-hidden opaque block, forty dots of one texture, a translucent veil, a panel and a label.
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
  const int differ = pixelsApart(held, reference, 0);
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

// A sprite settling into a layer, leaving it, moving or changing its tint makes again only the
// tiles it falls on (the window's four tiles meet at world (0, 0); the changes keep to the
// top-left one), and the layer shows as one made afresh with its new sprites.
TEST_F(WindowFrame, ALayerWhoseSpritesChangeMakesAgainOnlyTheirTiles) {
  const SpriteDef ground = striped("ground", {16, 9});
  const SpriteDef block = filled("block", {2, 2}, {0.8f, 0.1f, 0.1f, 1});
  const SpriteDef glass = filled("glass", {2, 2}, {1, 1, 1, 0.5f});
  std::vector<LayerSprite> before = {{&ground, Affine2::fromTrs({0, 0}, 0, {1, 1})}};
  for (const Vec2 at : {Vec2{-4, 2}, Vec2{4, 2}, Vec2{-4, -2}, Vec2{4, -2}}) before.push_back({&glass, Affine2::fromTrs(at, 0, {1, 1})});
  struct Case {
    const char* name;
    std::function<void(std::vector<LayerSprite>&)> change;
  };
  const Case cases[] = {
      {"a sprite settles into it", [&](auto& l) { l.push_back({&block, Affine2::fromTrs({-5, 3}, 0, {1, 1})}); }},
      {"a sprite leaves it", [](auto& l) { l.erase(l.begin() + 1); }},
      {"a sprite moves", [](auto& l) { l[1].world = Affine2::fromTrs({-5, 2.5f}, 30, {1, 1}); }},
      {"a sprite is tinted", [](auto& l) { l[1].tint = {0.2f, 1, 0.2f, 0.8f}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<LayerSprite> after = before;
    c.change(after);
    const auto drawLayer = [&](const std::vector<LayerSprite>& sprites, std::uint64_t signature, int frames) {
      for (int i = 0; i < frames; ++i) {
        if (i > 0) r_->endFrame();
        r_->beginFrame({0, 0, 0, 1});
        r_->drawStaticLayer(1, signature, sprites, std::nullopt);
      }
    };
    ASSERT_TRUE(newRenderer(4.5f)) << SDL_GetError();
    drawLayer(before, 1, 5);  // the layer waits for a steady scale before it builds its tiles
    r_->endFrame();
    const int builtBefore = r_->stats().layerTilesBuilt;
    ASSERT_EQ(builtBefore, 4);
    drawLayer(after, 2, 1);
    const std::vector<Rgba8> changed = pixels();
    r_->endFrame();
    EXPECT_EQ(r_->stats().layerTilesBuilt - builtBefore, 1) << "tiles made again";

    ASSERT_TRUE(newRenderer(4.5f)) << SDL_GetError();
    drawLayer(after, 2, 5);
    const std::vector<Rgba8> afresh = pixels();
    r_->endFrame();
    EXPECT_EQ(pixelsApart(changed, afresh, 0), 0) << "pixels that differ from the layer made afresh";
  }
}

// On a GL the layers' tiles share atlas pages: a layer made anew, as sprites settle, takes free
// slots in the page there is instead of a page of its own, and a slot given up by a layer gone
// serves the next one with nothing of the old tile left in the picture.
TEST_F(WindowFrame, LayersShareTheirAtlasPagesAndTheirSlotsComeBackClean) {
  if (onSoftwareRenderer()) {
    if (!onAGlToo_) GTEST_SKIP() << "needs a GL: xvfb-run is not installed";
    return;  // checked on the GL, in the child
  }
  const SpriteDef back = striped("back", {16, 9});
  const SpriteDef front = filled("front", {3, 3}, {0.9f, 0.8f, 0.1f, 0.7f});
  const SpriteDef other = filled("other", {3, 3}, {0.1f, 0.8f, 0.9f, 0.7f});
  const std::vector<LayerSprite> first(1, LayerSprite{&back, Affine2::fromTrs({0, 0}, 0, {1, 1})});
  std::vector<LayerSprite> second, third;
  for (int i = 0; i < 4; ++i) second.push_back({&front, Affine2::fromTrs({-6.0f + 4 * i, 1}, 15, {1, 1})});
  for (int i = 0; i < 4; ++i) third.push_back({&other, Affine2::fromTrs({-6.0f + 4 * i, -1}, -15, {1, 1})});
  const auto frame = [&](const std::vector<LayerSprite>* top, std::uint64_t id) {
    r_->beginFrame({0, 0, 0, 1});
    r_->drawStaticLayer(1, 1, first, std::nullopt);
    if (top) r_->drawStaticLayer(id, id, *top, std::nullopt);
  };
  for (int i = 0; i < 5; ++i) {
    frame(&second, 2);
    r_->endFrame();
  }
  EXPECT_EQ(r_->stats().layerAtlasPages, 1u) << "two layers";
  // The second layer goes (unseen for a few frames), the third comes.
  for (int i = 0; i < 4; ++i) {
    frame(nullptr, 0);
    r_->endFrame();
  }
  frame(&third, 3);
  const std::vector<Rgba8> reused = pixels();
  r_->endFrame();
  EXPECT_EQ(r_->stats().layerAtlasPages, 1u) << "after a layer went and another came";

  ASSERT_TRUE(newRenderer(4.5f)) << SDL_GetError();
  for (int i = 0; i < 5; ++i) {
    if (i > 0) r_->endFrame();
    frame(&third, 3);
  }
  const std::vector<Rgba8> afresh = pixels();
  r_->endFrame();
  EXPECT_EQ(pixelsApart(reused, afresh, 0), 0) << "pixels that differ from the layers made in a new renderer";
}

// A large image and a large panel that stay put are copied from a kept box after their second
// frame: the picture stays the one drawn afresh, and a move or a new tint shows at once.
// Four bands of colour across 20 x 12 units and a pale sun at (13, 8).
SpriteDef bandedSky() {
  SpriteDef sky;
  sky.name = "banded sky";
  sky.size = {20, 12};
  for (int band = 0; band < 4; ++band)
    sky.shapes.push_back(makeRect({10, 1.5f + 3 * band}, {20, 3}, {0.2f * band, 0.4f, 1 - 0.2f * band, 1}));
  sky.shapes.push_back(makeCircle({13, 8}, 1.5f, {1, 1, 0.8f, 1}));
  return sky;
}

TEST_F(WindowFrame, StillImagesAndPanelsKeepTheirPictureAndFollowChanges) {
  const SpriteDef sky = bandedSky();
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
    const int far = pixelsApart(kept, fresh, 8);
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

// A kept sky of bands and a sun, partly hidden: on a GL its bands are filled with their colour
// and the rest copied, and the picture is the one drawn call by call, pixel for pixel.
TEST_F(WindowFrame, AKeptSkyFilledWhereItIsOneColourShowsAsCopied) {
  const SpriteDef sky = bandedSky();
  const SpriteDef block = filled("block", {4, 3}, {0.8f, 0.1f, 0.1f, 1});
  const auto drawFrame = [&] {
    r_->beginFrame({0, 0, 0, 1});
    r_->drawSprite(sky, Affine2::fromTrs({0.25f, 0.1f}, 0, {1, 1}));
    r_->drawSprite(block, Affine2::fromTrs({-3, -1}, 0, {1, 1}));
    return pixels();
  };
  for (int i = 0; i < 3; ++i) {
    drawFrame();
    r_->endFrame();
  }
  const std::vector<Rgba8> held = drawFrame();
  r_->endFrame();
  // SDL's software renderer clips nothing and fills nothing in a copy's place.
  if (!onSoftwareRenderer()) {
    EXPECT_GE(r_->stats().windowFlatFills, 3) << "the three bands that show whole, at least";
  }
  r_->setDrawCulling(false);
  const std::vector<Rgba8> reference = drawFrame();
  r_->endFrame();
  EXPECT_EQ(r_->stats().windowFlatFills, 0);
  ASSERT_EQ(held.size(), reference.size());
  const int differ = pixelsApart(held, reference, 0);
  EXPECT_EQ(differ, 0) << "pixels that differ from the sky copied whole";
}

// A kept disc's box is blended on OpenGL through a polygon close around the disc, not whole:
// the picture must be the box's, pixel for pixel, its anti-aliased rim and soft shadow too,
// over stripes that show any pixel of them left out.
TEST_F(WindowFrame, AKeptDiscDrawnThroughItsOutlineShowsAsItsWholeBox) {
  if (onSoftwareRenderer()) {
    if (!onAGlToo_) GTEST_SKIP() << "needs a GL: xvfb-run is not installed";
    return;  // checked on the GL, in the child
  }
  const SpriteDef sky = striped("sky", {20, 12});
  struct Case {
    const char* name;
    ScreenRect disc;
    std::optional<Shadow> shadow;
  };
  for (const Case c : {Case{"in the middle", {100.3f, 40.6f, 90.5f, 90.5f}, std::nullopt},
                       Case{"cut by the window's edge", {-30.25f, 50.5f, 100, 100}, std::nullopt},
                       Case{"with a soft shadow", {180.7f, 20.2f, 80, 80}, Shadow{{3, 6}, 10, {0, 0, 0, 0.5f}}}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(newRenderer(4.5f)) << SDL_GetError();
    const auto drawFrame = [&] {
      r_->beginFrame({0, 0, 0, 1});
      r_->drawSprite(sky, Affine2::fromTrs({0, 0}, 0, {1, 1}));
      r_->drawRoundedRect(c.disc, c.disc.width / 2, {0.95f, 0.95f, 1, 0.6f}, c.shadow);
      return pixels();
    };
    for (int i = 0; i < 2; ++i) {
      drawFrame();
      r_->endFrame();
    }
    const std::vector<Rgba8> outlined = drawFrame();
    r_->endFrame();
    ASSERT_EQ(r_->stats().windowMeshOutlines, 1) << "the disc's box was drawn whole";
    r_->setDrawCulling(false);
    const std::vector<Rgba8> whole = drawFrame();
    r_->endFrame();
    EXPECT_EQ(r_->stats().windowMeshOutlines, 0);
    ASSERT_EQ(outlined.size(), whole.size());
    const int differ = pixelsApart(outlined, whole, 0);
    EXPECT_EQ(differ, 0) << "pixels that differ from the disc's box drawn whole";
  }
}

// A window's first frame makes its rasters on workers while SDL is walked through the draw
// states its sprites and meshes use (a software GL compiles each on first use). None of that
// may show: the first frame must be the picture the second one is, whether its clear is drawn
// or hidden under an opaque sky.
TEST_F(WindowFrame, TheFirstFrameShowsNothingOfTheDrawStatesSetUp) {
  if (onSoftwareRenderer()) {
    if (!onAGlToo_) GTEST_SKIP() << "needs a GL: xvfb-run is not installed";
    return;  // checked on the GL, in the child
  }
  const SpriteDef sky = filled("sky", {20, 12}, {0.3f, 0.5f, 0.9f, 1});
  const SpriteDef glass = filled("glass", {2, 2}, {1, 1, 1, 0.5f});
  const SpriteDef dot = disc();
  struct Case {
    const char* name;
    bool sky;
  };
  for (const Case c : {Case{"the clear drawn", false}, Case{"the clear hidden under a sky", true}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(newRenderer(4.5f)) << SDL_GetError();
    const auto drawFrame = [&] {
      r_->beginFrame({0.9f, 0.2f, 0.1f, 1});
      std::vector<RasterRequest> wanted = {r_->rasterRequest(dot, 20), r_->rasterRequest(glass, 20)};
      if (c.sky) wanted.push_back(r_->rasterRequest(sky, 20));
      r_->prepareRasters(wanted);
      if (c.sky) r_->drawSprite(sky, Affine2::fromTrs({0, 0}, 0, {1, 1}));
      // The corner where the set-up's triangles go, under a see-through pane and a turned dot.
      r_->drawSprite(glass, Affine2::fromTrs({-7.5f, 4}, 0, {1, 1}));
      r_->drawSprite(dot, Affine2::fromTrs({-7.8f, 4.2f}, 30, {1.5f, 1.5f}), {1, 1, 1, 0.7f});
      r_->drawRoundedRect({0, 0, 12, 12}, 4, {0.1f, 0.8f, 0.1f, 0.5f});
    };
    drawFrame();
    const std::vector<Rgba8> first = pixels();
    r_->endFrame();
    drawFrame();
    const std::vector<Rgba8> second = pixels();
    r_->endFrame();
    ASSERT_EQ(first.size(), second.size());
    const int differ = pixelsApart(first, second, 0);
    EXPECT_EQ(differ, 0) << "pixels of the first frame that differ from the second's";
    const Rgba8 corner = c.sky ? Rgba8{77, 128, 230, 255} : Rgba8{230, 51, 26, 255};
    EXPECT_TRUE(pixelNear(second[static_cast<size_t>(kWidth) * 30 + 300], corner, 2)) << "away from the corner";
  }
}

// A large image new to the window, mostly off the output, gets a texture of the part that
// shows; drawn where that part is not enough, the whole raster. Either way the picture is the
// one the whole raster gives: the same place drawn from the part (first frame) and from the
// whole (after a move away and back) must match, copied at raster size or stretched.
TEST_F(WindowFrame, ALargeImageFirstSeenInPartShowsAsTheWholeOne) {
  // SDL's software renderer takes whole rasters.
  if (onSoftwareRenderer()) {
    if (!onAGlToo_) GTEST_SKIP() << "needs a GL: xvfb-run is not installed";
    return;  // checked on the GL, in the child
  }
  // Fifty by thirty units of squares and discs in many colours.
  SpriteDef big;
  big.name = "big";
  big.size = {50, 30};
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) {
      const Color fill{0.1f * x, 0.15f * y, 1.0f - 0.08f * (x + y), 1};
      big.shapes.push_back(makeRect({5.0f * x + 2.5f, 5.0f * y + 2.5f}, {5, 5}, fill));
      big.shapes.push_back(makeCircle({5.0f * x + 2.5f, 5.0f * y + 2.5f}, 1.5f + 0.1f * x, {1, 1, 1, 0.6f}));
    }
  struct Case {
    const char* name;
    float orthoSize;  // 16 px per unit copies the raster 1:1; 20 stretches it
  };
  for (const Case c : {Case{"copied at raster size", 5.625f}, Case{"stretched", 4.5f}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(newRenderer(c.orthoSize)) << SDL_GetError();
    const auto drawAt = [&](Vec2 at) {
      r_->beginFrame({0, 0, 0, 1});
      r_->drawSprite(big, Affine2::fromTrs(at, 0, {1, 1}));
    };
    const Vec2 corner{-20, -11};  // the output shows the image's top right
    drawAt(corner);
    const std::vector<Rgba8> fromPart = pixels();
    r_->endFrame();
    const size_t partBytes = r_->stats().spriteTextureBytes;
    drawAt({20, 11});  // its bottom left: beyond the part
    r_->endFrame();
    const size_t wholeBytes = r_->stats().spriteTextureBytes;
    EXPECT_LT(2 * partBytes, wholeBytes) << "the first texture held the part that shows";
    drawAt(corner);
    const std::vector<Rgba8> fromWhole = pixels();
    r_->endFrame();
    ASSERT_EQ(fromPart.size(), fromWhole.size());
    const int differ = pixelsApart(fromPart, fromWhole, 1);
    EXPECT_EQ(differ, 0) << "pixels drawn from the part that differ from the whole raster's";
  }
}


// A raster with a side of a power of two goes to the GL in a texture a texel larger that way
// (Mesa samples such textures through pipelines of their own): what shows must be the raster
// alone, as a texture of exactly its size draws it, stretched or copied, at every edge.
TEST_F(WindowFrame, ARasterWithASideOfAPowerOfTwoDrawsAsItsOwnTexture) {
  if (onSoftwareRenderer()) {
    if (!onAGlToo_) GTEST_SKIP() << "needs a GL: xvfb-run is not installed";
    return;  // checked on the GL, in the child
  }
  // Stripes up to every edge, and see-through corners.
  SpriteDef art = striped("art", {2, 1.5f});
  for (const Vec2 at : {Vec2{0, 0}, Vec2{2, 0}, Vec2{0, 1.5f}, Vec2{2, 1.5f}})
    art.shapes.push_back(makeCircle(at, 0.3f, {1, 1, 1, 0.4f}));
  SpriteDef tall = art;
  tall.name = "tall";
  tall.size = {1.5f, 2};
  struct Case {
    const char* name;
    const SpriteDef* sprite;
    // 32 px per unit is the raster's own resolution. The far edges land just past a pixel
    // centre, whose filter then reaches half into the texel beyond the raster's last.
    ScreenRect rect;
    int rasterWidth, rasterHeight;
  };
  for (const Case c : {Case{"64 texels wide, stretched", &art, {16.52f, 11.52f, 60, 45}, 64, 48},
                       Case{"64 texels high, stretched", &tall, {201.52f, 9.52f, 45, 61}, 48, 64},
                       Case{"64 texels wide, copied at raster size", &art, {40, 100, 64, 48}, 64, 48}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(newRenderer(4.5f)) << SDL_GetError();
    const float ppu = std::max(c.rect.width / c.sprite->size.x, c.rect.height / c.sprite->size.y);
    const std::shared_ptr<const Image> raster = RasterStore::shared().get(r_->rasterRequest(*c.sprite, ppu));
    ASSERT_EQ(raster->width, c.rasterWidth);
    ASSERT_EQ(raster->height, c.rasterHeight);
    r_->beginFrame({0, 0, 0, 1});
    r_->drawImage(*c.sprite, c.rect);
    const std::vector<Rgba8> drawn = pixels();
    r_->endFrame();

    r_->beginFrame({0, 0, 0, 1});
    pixels();  // the clear, sent
    SDL_Renderer* sdl = r_->sdlRenderer();
    SDL_Texture* own =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, raster->width, raster->height);
    ASSERT_NE(own, nullptr) << SDL_GetError();
    SDL_UpdateTexture(own, nullptr, raster->rgba.data(), raster->width * 4);
    SDL_SetTextureBlendMode(own, SDL_BLENDMODE_BLEND);
    const bool copied = c.rect.width == static_cast<float>(raster->width);
    SDL_SetTextureScaleMode(own, copied ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    const SDL_Color white{255, 255, 255, 255};
    const float x0 = c.rect.x, y0 = c.rect.y, x1 = c.rect.x + c.rect.width, y1 = c.rect.y + c.rect.height;
    const SDL_Vertex quad[4] = {{{x0, y0}, white, {0, 0}}, {{x1, y0}, white, {1, 0}},
                                {{x1, y1}, white, {1, 1}}, {{x0, y1}, white, {0, 1}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_EQ(SDL_RenderGeometry(sdl, own, quad, 4, indices, 6), 0) << SDL_GetError();
    std::vector<Rgba8> want(static_cast<size_t>(kWidth) * kHeight);
    ASSERT_EQ(SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, want.data(), kWidth * 4), 0)
        << SDL_GetError();
    r_->endFrame();
    SDL_DestroyTexture(own);

    int differ = 0, shown = 0;
    for (size_t i = 0; i < want.size(); ++i) {
      differ += !pixelNear(drawn[i], want[i], 1);
      shown += want[i].r + want[i].g + want[i].b > 0;
    }
    EXPECT_GT(shown, static_cast<int>(c.rect.width * c.rect.height) / 2) << "the reference drew the raster";
    EXPECT_EQ(differ, 0) << "pixels that differ from the raster drawn from a texture of its own size";
  }
}

}  // namespace
}  // namespace rb
