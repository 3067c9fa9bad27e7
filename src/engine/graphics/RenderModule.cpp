#include "engine/graphics/RenderModule.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Drawable.h"
#include "engine/graphics/ScreenLayer.h"

namespace rb {

bool RenderModule::attachWindow(SDL_Window* window) {
  window_ = Renderer2D::createForWindow(window);
  return window_ != nullptr;
}

void RenderModule::render() {
  if (!window_) return;
  drawFrame(*window_);
  window_->endFrame();
}

void RenderModule::drawFrame(Renderer2D& renderer) const {
  const Camera* camera = Camera::main();
  renderer.beginFrame(camera ? camera->backgroundColor : kNoCameraColor);
  if (camera) {
    renderer.setView(camera->viewCenter(), camera->orthographicSize);
    for (Drawable* d : Drawable::inDrawOrder()) d->draw(renderer);
  }
  std::vector<ScreenLayer*> layers = ScreenLayer::all();
  std::stable_sort(layers.begin(), layers.end(),
                   [](const ScreenLayer* a, const ScreenLayer* b) { return a->order() < b->order(); });
  for (ScreenLayer* layer : layers) layer->drawScreen(renderer);
}

Renderer2D* RenderModule::renderOffscreen(int width, int height) {
  if (!offscreen_ || offscreen_->width() != width || offscreen_->height() != height) {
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
  if (!target->savePng(pngPath)) {
    if (error) *error = "cannot write " + pngPath + ": " + IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace rb
