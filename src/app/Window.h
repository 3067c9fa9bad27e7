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

  // Opens the window (1280x720, or smaller to fit the display); false with a message.
  // width and height above 0 ask for that drawable size exactly (the driver's --screen); otherwise
  // a 16:9 window that fits the display.
  bool open(const char* title, std::string* error, int width = 0, int height = 0);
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
