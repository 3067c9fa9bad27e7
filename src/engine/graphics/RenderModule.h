#pragma once
// Draws the world and the screen layers. With a window attached, every frame's render()
// draws and presents; headless (the driver) it draws only when asked for an offscreen image.
#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/render/Renderer2D.h"

namespace rb {

class Drawable;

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
  void drawFrame(Renderer2D& renderer);
  // The current frame drawn into the module's offscreen target of that size (kept between
  // calls); null, logged, for a size it cannot make.
  Renderer2D* renderOffscreen(int width, int height);
  // As above, written to a PNG; false with a message when it cannot be made or written.
  bool renderOffscreen(int width, int height, const std::string& pngPath, std::string* error);

  // Sprites that have not changed for a while are drawn as cached static layers (on by
  // default); off draws every sprite on its own, as a reference.
  void setStaticLayers(bool on) { staticLayers_ = on; }

private:
  // What a sprite looked like and since which pass, to tell settled sprites from moving ones.
  struct Track {
    std::uint64_t serial = 0;
    std::uint64_t look = 0;
    std::uint64_t since = 0;
    std::uint64_t seen = 0;
  };
  void drawWorld(Renderer2D& renderer, Color background);
  // Draws drawables [from, to) of the pass: as one static layer when there are enough.
  void drawRun(Renderer2D& renderer, const std::vector<Drawable*>& order, size_t from, size_t to,
               const std::vector<LayerSprite>& sprites, std::optional<Color> under);

  std::unique_ptr<Renderer2D> window_;
  std::unique_ptr<Renderer2D> offscreen_;
  bool staticLayers_ = true;
  std::uint64_t pass_ = 0;
  std::unordered_map<const Drawable*, Track> tracks_;
};

}  // namespace rb
