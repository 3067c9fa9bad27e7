/*
 * Lets the driver save the current frame as a PNG. The handler checks its arguments, gets the
 * RenderModule from engine(), and then draws either into the window's renderer or into the
 * module's offscreen target. Both routes answer with the path and the pixel size of the image, and
 * a failure becomes an error reply.
 */
#include "engine/graphics/GraphicsCommands.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/driver/Driver.h"
#include "engine/graphics/RenderModule.h"
#include "engine/graphics/Screen.h"

namespace rb {
namespace {

Json screenshot(const Json& command) {
  const auto path = command.find("path");
  if (path == command.end() || !path->is_string() || path->get<std::string>().empty())
    return Driver::error("screenshot needs \"path\": a file name for the PNG");
  auto* module = engine().module<RenderModule>();
  if (!module) return Driver::error("screenshot: no render module");
  const auto window = command.find("window");
  if (window != command.end() && !window->is_boolean()) return Driver::error("screenshot: \"window\" is true or false");
  if (window != command.end() && window->get<bool>()) {
    // The window's own frame as SDL draws it, read before it is presented.
    Renderer2D* renderer = module->windowRenderer();
    if (!renderer) return Driver::error("screenshot: \"window\" needs the game in a window (--window)");
    module->drawFrame(*renderer);
    std::string why;
    const bool saved = renderer->savePng(path->get<std::string>(), &why);
    // drawFrame leaves the frame open, so the pixels are read first and the frame is ended
    // afterwards. This runs before the check of saved, so a failed write still closes the frame.
    renderer->endFrame();
    if (!saved) return Driver::error("screenshot: " + why);
    return Driver::ok({{"path", *path}, {"width", renderer->width()}, {"height", renderer->height()}});
  }
  const int w = Screen::width(), h = Screen::height();
  std::string error;
  if (!module->renderOffscreen(w, h, path->get<std::string>(), &error)) return Driver::error("screenshot: " + error);
  return Driver::ok({{"path", *path}, {"width", w}, {"height", h}});
}

}  // namespace

void registerGraphicsCommands(Driver& driver) {
  // An existing module is kept, along with any window already attached to it.
  if (!engine().module<RenderModule>()) engine().addModule(std::make_unique<RenderModule>());
  driver.addCommand("screenshot", screenshot);
}

}  // namespace rb
