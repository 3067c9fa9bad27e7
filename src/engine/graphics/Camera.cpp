/*
 * Maps between world units and screen pixels for an orthographic view, and keeps the list of
 * enabled cameras from which main() picks. Both conversions share one scale and one centre, so
 * they undo each other in x and y.
 */
#include "engine/graphics/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/Screen.h"

namespace rb {
namespace {
std::vector<Camera*>& cameras() {
  static std::vector<Camera*> list;
  return list;
}
}  // namespace

RB_REGISTER(Camera) {
  t.field("orthographicSize", &Camera::orthographicSize).field("backgroundColor", &Camera::backgroundColor);
}

void Camera::onEnable() { cameras().push_back(this); }
void Camera::onDisable() { std::erase(cameras(), this); }

Camera* Camera::main() {
  for (Camera* c : cameras())
    if (c->gameObject()->tag == "MainCamera") return c;
  return cameras().empty() ? nullptr : cameras().front();
}

// The full view height is twice orthographicSize: 700 pixels at size 7 give 50 pixels per unit.
// The lower bound keeps a zero or negative size from dividing by zero or flipping the view.
float Camera::pixelsPerUnit() const {
  return static_cast<float>(Screen::height()) / (2.0f * std::max(orthographicSize, 1e-4f));
}

Vec2 Camera::viewCenter() const { return gameObject()->position().xy(); }

Vec2 Camera::halfExtents() const {
  const float h = std::max(orthographicSize, 1e-4f);
  return {h * Screen::aspect(), h};
}

Vec2 Camera::worldToScreen(Vec3 world) const {
  const float ppu = pixelsPerUnit();
  const Vec2 c = viewCenter();
  return {(world.x - c.x) * ppu + Screen::width() * 0.5f, Screen::height() * 0.5f - (world.y - c.y) * ppu};
}

Vec3 Camera::screenToWorld(Vec2 screen) const {
  const float ppu = pixelsPerUnit();
  const Vec2 c = viewCenter();
  return {c.x + (screen.x - Screen::width() * 0.5f) / ppu, c.y + (Screen::height() * 0.5f - screen.y) / ppu, 0};
}

}  // namespace rb
