#pragma once
// The game's SDL window: created resizable and high-DPI aware, F11 toggles full screen.
// As an engine module it pumps the window's events at the start of every frame, feeds them
// to the input module and keeps the screen size the game sees equal to the drawable size.
#include <SDL2/SDL.h>

#include "engine/core/Engine.h"

namespace rb {

class WindowModule final : public EngineModule {
public:
  WindowModule() = default;
  ~WindowModule() override;
  WindowModule(const WindowModule&) = delete;
  WindowModule& operator=(const WindowModule&) = delete;

  // Opens the window at width x height (smaller only when the display itself is smaller);
  // false with a message.
  bool open(const char* title, int width, int height, std::string* error);
  // The display's refresh rate in frames per second; 60 when it does not say.
  int refreshRate() const;
  SDL_Window* window() const { return window_; }
  bool quitRequested() const { return quit_; }

  void beginFrame() override;

private:
  void toggleFullscreen();
  void refreshScreenSize();

  SDL_Window* window_ = nullptr;
  bool quit_ = false;
};

}  // namespace rb
