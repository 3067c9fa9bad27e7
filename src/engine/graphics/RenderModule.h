#pragma once
// Draws the world and the screen layers. With a window attached, every frame's render()
// draws and presents; headless (the driver) it draws only when asked for an offscreen image.
#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Renderer2D.h"

namespace rb {

class RenderModule : public EngineModule {
public:
  // What shows when no camera is enabled.
  static constexpr Color kNoCameraColor{0.07f, 0.07f, 0.09f, 1};

  // False (logged) when no renderer can be made for the window.
  bool attachWindow(SDL_Window* window);
  bool hasWindow() const { return window_ != nullptr; }
  // The window's renderer, or null when headless.
  Renderer2D* windowRenderer() const { return window_.get(); }

  void render() override;

  // One frame onto any target: the main camera's background and view, every registered
  // drawable in draw order, then the screen layers in ascending order. No present.
  void drawFrame(Renderer2D& renderer) const;
  // The current frame drawn into the module's offscreen target of that size (kept between
  // calls); null, logged, for a size it cannot make.
  Renderer2D* renderOffscreen(int width, int height);
  // As above, written to a PNG; false with a message when it cannot be made or written.
  bool renderOffscreen(int width, int height, const std::string& pngPath, std::string* error);

private:
  std::unique_ptr<Renderer2D> window_;
  std::unique_ptr<Renderer2D> offscreen_;
};

}  // namespace rb
