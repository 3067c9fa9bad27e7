#include "engine/graphics/RenderModule.h"


#include <algorithm>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/HashMix.h"
#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Drawable.h"
#include "engine/graphics/ScreenLayer.h"
#include "engine/graphics/SpriteRenderer.h"

namespace rb {
namespace {

// A sprite unchanged for this many drawn frames is taken to stay put.
constexpr std::uint64_t kSettlePasses = 10;
// Fewer settled sprites in a row than this are cheaper drawn on their own.
constexpr size_t kMinLayerSprites = 4;

}  // namespace

bool RenderModule::attachWindow(SDL_Window* window) {
  window_ = Renderer2D::createForWindow(window);
  return window_ != nullptr;
}

void RenderModule::render() {
  if (!window_) return;
  drawFrame(*window_);
  window_->endFrame();
}

void RenderModule::drawFrame(Renderer2D& renderer) {
  const Camera* camera = Camera::main();
  const Color background = camera ? camera->backgroundColor : kNoCameraColor;
  renderer.beginFrame(background);
  // Without a camera the world is skipped, but the screen layers are still drawn.
  if (camera) {
    renderer.setView(camera->viewCenter(), camera->orthographicSize);
    drawWorld(renderer, background);
  }
  // Sorting works on a copy, which leaves the registry in registration order; the stable sort
  // keeps that order between layers of equal order().
  std::vector<ScreenLayer*> layers = ScreenLayer::all();
  std::stable_sort(layers.begin(), layers.end(),
                   [](const ScreenLayer* a, const ScreenLayer* b) { return a->order() < b->order(); });
  for (ScreenLayer* layer : layers) layer->drawScreen(renderer);
}

void RenderModule::drawWorld(Renderer2D& renderer, Color background) {
  ++pass_;
  const std::vector<Drawable*> order = Drawable::inDrawOrder();
  const float ppu = renderer.view().pixelsPerUnit();
  std::vector<LayerSprite> looks(order.size());
  std::vector<std::uint64_t> prints(order.size(), 0);
  std::vector<char> settled(order.size(), 0);
  std::vector<std::optional<RasterRequest>> requests(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    auto* sprite = dynamic_cast<SpriteRenderer*>(order[i]);
    const SpriteDef* def = sprite ? sprite->resolvedSprite() : nullptr;
    if (!def || def->size.x <= 0 || def->size.y <= 0) continue;
    LayerSprite& look = looks[i];
    look = {def, sprite->worldTransform2D(), sprite->color, sprite->flipX, sprite->flipY};
    const float spritePpu = ppu * look.world.maxScale();
    if (!(spritePpu > 0) || !std::isfinite(spritePpu)) continue;
    const RasterRequest request = renderer.rasterRequest(*def, spritePpu);
    // Panels parked far out of view need no raster, nor a flat colour over the whole output.
    if (look.tint.a > 0 && renderer.needsRaster(*def, look.world)) requests[i] = request;
    // The transform stamp rises with any move of the object or its parents.
    std::uint64_t print = hashMix(request.hash, sprite->gameObject()->transformStamp());
    print = hashMix(print, reinterpret_cast<std::uintptr_t>(def));
    for (float f : {look.tint.r, look.tint.g, look.tint.b, look.tint.a}) print = hashMix(print, floatBits(f));
    print = hashMix(print, (look.flipX ? 1u : 0u) | (look.flipY ? 2u : 0u));
    prints[i] = print;
    Track& t = tracks_[order[i]];
    if (t.serial != order[i]->serial() || t.look != print || t.seen == 0) t = {order[i]->serial(), print, pass_, 0};
    t.seen = pass_;
    settled[i] = staticLayers_ && pass_ - t.since >= kSettlePasses;
  }
  std::erase_if(tracks_, [&](const auto& entry) { return entry.second.seen != pass_; });
  // Every raster the sprites drawn on their own need, made together before anything is drawn.
  // A layer's members are left out: the layer keeps its own copies, and asking for them every
  // frame would keep them in the raster store too, past its budget on a large screen.
  std::vector<RasterRequest> wanted;
  for (size_t i = 0; i < order.size();) {
    size_t end = i + 1;
    if (settled[i])
      while (end < order.size() && settled[end]) ++end;
    if (!settled[i] || end - i < kMinLayerSprites)
      for (size_t k = i; k < end; ++k)
        if (requests[k]) wanted.push_back(*requests[k]);
    i = end;
  }
  renderer.prepareRasters(wanted);

  for (size_t i = 0; i < order.size();) {
    if (!settled[i]) {
      order[i]->draw(renderer);
      ++i;
      continue;
    }
    size_t end = i;
    while (end < order.size() && settled[end]) ++end;
    const std::optional<Color> under = i == 0 && background.a >= 1.0f ? std::optional<Color>(background) : std::nullopt;
    if (end - i < kMinLayerSprites) {
      for (size_t k = i; k < end; ++k) order[k]->draw(renderer);
    } else {
      std::uint64_t signature = end - i;
      for (size_t k = i; k < end; ++k) signature = hashMix(hashMix(signature, order[k]->serial()), prints[k]);
      renderer.drawStaticLayer(order[i]->serial(), signature, std::span(looks).subspan(i, end - i), under);
    }
    i = end;
  }
}

Renderer2D* RenderModule::renderOffscreen(int width, int height) {
  if (!offscreen_ || offscreen_->width() != width || offscreen_->height() != height) {
    // The old target is released before the new one is made, so the two never exist together.
    // After a failure the pointer stays null and the next call tries again.
    offscreen_.reset();
    offscreen_ = Renderer2D::createOffscreen(width, height);
    if (!offscreen_) return nullptr;
  }
  drawFrame(*offscreen_);
  offscreen_->endFrame();
  return offscreen_.get();
}

bool RenderModule::renderOffscreen(int width, int height, const std::string& pngPath, std::string* error) {
  Renderer2D* target = renderOffscreen(width, height);
  if (!target) {
    if (error) *error = "cannot make an offscreen target of " + std::to_string(width) + "x" + std::to_string(height);
    return false;
  }
  return target->savePng(pngPath, error);
}

}  // namespace rb
