#include "app/Window.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/graphics/Screen.h"
#include "engine/input/Input.h"

namespace rb {

WindowModule::~WindowModule() {
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

bool WindowModule::open(const char* title, int width, int height, std::string* error) {
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    if (error) *error = std::string("no display for the game window: ") + SDL_GetError();
    return false;
  }
  // Without a display SDL falls back on drivers that draw nowhere; a game nobody can see
  // would spin a core for nothing. Asked for by name (tests, tools) they are fine.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
  if (invisible && !(asked && *asked)) {
    if (error) *error = "no display for the game window (only SDL's \"" + std::string(driver) + "\" video driver is available)";
    return false;
  }
  int w = std::max(width, 1), h = std::max(height, 1);
  SDL_Rect bounds;
  // SDL's own drivers have no real display: its made-up bounds must not shrink the window.
  if (!invisible && SDL_GetDisplayBounds(0, &bounds) == 0 && (w > bounds.w || h > bounds.h)) {
    // Keep the aspect while fitting inside the display.
    const float fit = std::min(static_cast<float>(bounds.w) / w, static_cast<float>(bounds.h) / h);
    w = std::max(1, static_cast<int>(w * fit));
    h = std::max(1, static_cast<int>(h * fit));
  }
  window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    if (error) *error = std::string("cannot open the game window: ") + SDL_GetError();
    return false;
  }
  refreshScreenSize();
  return true;
}

int WindowModule::refreshRate() const {
  SDL_DisplayMode mode;
  const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
  return 60;
}

void WindowModule::refreshScreenSize() {
  int dw = 0, dh = 0;
  SDL_GetWindowSizeInPixels(window_, &dw, &dh);
  if (dw > 0 && dh > 0) Screen::setSize(dw, dh);
}

void WindowModule::toggleFullscreen() {
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void WindowModule::beginFrame() {
  SDL_Event e;
  Input* input = Input::instance();
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) {
      quit_ = true;
      continue;
    }
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) toggleFullscreen();
    if (input) input->handleSdlEvent(e);
  }
  refreshScreenSize();
}

}  // namespace rb
