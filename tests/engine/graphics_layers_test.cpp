// Static layers: sprites that stay put are drawn from cached tiles. The training room looks the
// same with and without them, and a sprite that moves, changes colour or goes away is never
// shown stale from a tile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/graphics/RenderModule.h"
#include "engine/graphics/Screen.h"
#include "engine/graphics/SpriteLibrary.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/render/RasterStore.h"
#include "engine/pixel_check.h"
#include "profile/catalogue_fixture.h"

namespace rb::test {
namespace {

std::vector<Rgba8> pixelsOf(const Renderer2D& r) {
  std::vector<Rgba8> out;
  out.reserve(static_cast<size_t>(r.width()) * r.height());
  for (int y = 0; y < r.height(); ++y)
    for (int x = 0; x < r.width(); ++x) out.push_back(r.readPixel(x, y));
  return out;
}

class StaticLayers : public CatalogueTest {};

TEST_F(StaticLayers, TheTrainingRoomLooksTheSameDrawnFromLayersAsSpriteBySprite) {
  loadTrainingRoom();
  RenderModule module;
  // Frames go on while the layers settle, so moving fighters stay out of them.
  for (int i = 0; i < 20; ++i) {
    frames(1);
    ASSERT_NE(module.renderOffscreen(1280, 720), nullptr);
  }
  const Renderer2D* layered = module.renderOffscreen(1280, 720);
  ASSERT_NE(layered, nullptr);
  ASSERT_GT(layered->stats().layerTilesBuilt, 0) << "nothing was drawn from a layer";
  const std::vector<Rgba8> withLayers = pixelsOf(*layered);
  module.setStaticLayers(false);
  const std::vector<Rgba8> reference = pixelsOf(*module.renderOffscreen(1280, 720));
  ASSERT_EQ(withLayers.size(), reference.size());
  // Composing first rounds premultiplied colours once more: a step or two at soft edges.
  int off = 0, far = 0;
  for (size_t i = 0; i < reference.size(); ++i) {
    off += !pixelNear(withLayers[i], reference[i], 2);
    far += !pixelNear(withLayers[i], reference[i], 12);
  }
  EXPECT_LE(off, static_cast<int>(reference.size() / 1000)) << "pixels off by more than 2";
  EXPECT_EQ(far, 0) << "pixels off by more than 12";
}

// Six white unit squares centred at x = -4, -2, ... 6 on a blue sky; the cases change the one at 0.
class LayerChanges : public ::testing::Test {
protected:
  static constexpr int kSide = 200;
  void SetUp() override {
    setLogEcho(false);
    SpriteDef square;
    square.name = "test_layer_square";
    square.size = {1, 1};
    square.shapes.push_back(makeRect({0.5f, 0.5f}, {1, 1}, {1, 1, 1, 1}));
    SpriteLibrary::shared().add(square);
    std::string objects = R"({"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": "#0000ff"}]})";
    for (int i = 0; i < 6; ++i)
      objects += R"(, {"name": "S)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i * 2 - 4) +
                 R"(, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "test_layer_square"}]})";
    std::string error;
    ASSERT_TRUE(engine_.loadSceneFromJson("Test", R"({"objects": [)" + objects + "]}", &error)) << error;
    Screen::setSize(kSide, kSide);
  }
  void TearDown() override {
    Screen::setSize(1280, 720);
    setLogEcho(true);
  }
  // The pixel over a world point (20 px per unit, world (0, 0) at pixel (100, 100)).
  Rgba8 atWorld(float x, float y) {
    const Renderer2D* r = module_.renderOffscreen(kSide, kSide);
    return r->readPixel(static_cast<int>(100 + 20 * x), static_cast<int>(100 - 20 * y));
  }
  void settle() {
    for (int i = 0; i < 15; ++i) module_.renderOffscreen(kSide, kSide);
    ASSERT_GT(module_.renderOffscreen(kSide, kSide)->stats().layerTilesBuilt, 0);
  }

  Engine engine_{EngineConfig{"", 3}};
  RenderModule module_;
};

TEST_F(LayerChanges, AChangedSpriteShowsAtOnceAndTheRestOfItsLayerStays) {
  const Rgba8 white{255, 255, 255, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255};
  struct Case {
    const char* what;
    void (*change)(GameObject*);
    Vec2 probe;  // a world point whose colour the change decides
    Rgba8 want;
  };
  const Case cases[] = {
      {"moved up", [](GameObject* o) { o->setPosition({0, 3, 0}); }, {0, 3}, white},
      {"moved away leaves sky", [](GameObject* o) { o->setPosition({0, 3, 0}); }, {0, 0}, blue},
      {"recoloured", [](GameObject* o) { o->getComponent<SpriteRenderer>()->color = {0, 1, 0, 1}; }, {0, 0}, green},
      {"disabled", [](GameObject* o) { o->getComponent<SpriteRenderer>()->setEnabled(false); }, {0, 0}, blue},
      {"deactivated", [](GameObject* o) { o->setActive(false); }, {0, 0}, blue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    settle();
    ASSERT_TRUE(pixelNear(atWorld(0, 0), white, 3));
    c.change(engine_.find("S2"));
    EXPECT_TRUE(pixelNear(atWorld(c.probe.x, c.probe.y), c.want, 3));
    EXPECT_TRUE(pixelNear(atWorld(-4, 0), white, 3)) << "a square that did not change";
    EXPECT_TRUE(pixelNear(atWorld(-3, 0), blue, 3)) << "the sky between squares";
  }
}

// Panels are parked far out of view rather than switched off, and some are huge: a dim
// overlay 64 units wide would be a 4096x4096 raster (64 MB, the raster store's whole budget),
// made and thrown out again and again. Out of view, alone or inside a static layer, it has none.
TEST_F(LayerChanges, ASpriteParkedOutOfViewGetsNoRaster) {
  SpriteDef dim;
  dim.name = "test_parked_dim";
  dim.size = {1, 1};
  dim.shapes.push_back(makeRect({0.5f, 0.5f}, {1, 1}, {0, 0, 0, 0.5f}));
  SpriteLibrary::shared().add(dim);
  const SpriteDef* def = SpriteLibrary::shared().find("test_parked_dim");
  ASSERT_NE(def, nullptr);
  struct Case {
    const char* what;
    Vec2 at;
    bool shows;
  };
  const Case cases[] = {{"parked next to the squares", {999, 0}, false},
                        {"parked after a lone sprite", {0, 999}, false},
                        {"in view", {0, 0}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RasterStore::shared().clear();
    std::string error;
    // Order 0 puts the dim among the squares' layer; order 1 draws it after them, on its own.
    const int order = c.at.y == 0 ? 0 : 1;
    ASSERT_TRUE(engine_.loadSceneFromJson("Test", R"({"objects": [
        {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": "#0000ff"}]},
        {"name": "A", "components": [{"type": "SpriteRenderer", "sprite": "test_layer_square"}]},
        {"name": "B", "position": [2, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "test_layer_square"}]},
        {"name": "Dim", "position": [)" + std::to_string(c.at.x) + ", " + std::to_string(c.at.y) +
                                                      R"(, 0], "scale": [64, 34, 1],
         "components": [{"type": "SpriteRenderer", "sprite": "test_parked_dim", "sortingOrder": )" +
                                                      std::to_string(order) + R"(}]},
        {"name": "C", "position": [4, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "test_layer_square"}]},
        {"name": "D", "position": [-2, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "test_layer_square"}]}]})",
                                          &error))
        << error;
    for (int i = 0; i < 20; ++i) module_.renderOffscreen(kSide, kSide);
    const Renderer2D* r = module_.renderOffscreen(kSide, kSide);
    const RasterRequest request = r->rasterRequest(*def, r->view().pixelsPerUnit() * 64);
    EXPECT_EQ(RasterStore::shared().has(request.hash, request.bucket), c.shows);
    EXPECT_TRUE(pixelNear(atWorld(0, 0), c.shows ? Rgba8{128, 128, 128, 255} : Rgba8{255, 255, 255, 255}, 3));
  }
}

}  // namespace
}  // namespace rb::test
