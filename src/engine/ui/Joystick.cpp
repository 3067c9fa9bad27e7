/*
 * Turns a press into a stick value and passes it to the Input module. Down and drag events both go
 * through follow, which works out the value from the pointer and the box centre, stores it and
 * sends it on; pointer up and disabling both go through release, which clears it. Drawing reads
 * the stored value, so the knob shows what was sent.
 */
#include "engine/ui/Joystick.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer2D.h"

namespace rb {

RB_REGISTER(Joystick) {
  t.field("radius", &Joystick::radius)
      .field("stickRadius", &Joystick::stickRadius)
      .field("hideOnRelease", &Joystick::hideOnRelease)
      .field("baseColor", &Joystick::baseColor)
      .field("rimColor", &Joystick::rimColor)
      .field("stickColor", &Joystick::stickColor)
      .op("SetHideOnRelease", &Joystick::SetHideOnRelease)
      .op("GetValue", &Joystick::GetValue)
      .op("IsTouched", &Joystick::IsTouched);
}

// With radius 100, a pointer 60 right of and 80 above the centre gives (0.6, 0.8), on the rim; one
// 300 to the right gives (3, 0), cut to (1, 0). A radius that is zero, negative or NaN gives zero.
Vec2 Joystick::valueFor(Vec2 pointer, Vec2 centre, float radiusPixels) {
  if (!(radiusPixels > 0)) return {};
  const Vec2 d = pointer - centre;
  Vec2 v{d.x / radiusPixels, -d.y / radiusPixels};
  const float len = v.length();
  if (len > 1) v = v / len;
  return {clamp(v.x, -1, 1), clamp(v.y, -1, 1)};
}

void Joystick::follow(const PointerEventData& e) {
  touched_ = true;
  value_ = valueFor(e.position, e.box.center(), radius * e.box.minUnit());
  if (Input* in = Input::instance()) in->setOnScreenStick(value_, true);
}

void Joystick::release() {
  const bool was = touched_;
  touched_ = false;
  value_ = {};
  // A stick that was not touched sends nothing, so disabling an idle one leaves the Input module's
  // stick as it is.
  if (Input* in = Input::instance(); in && was) in->setOnScreenStick({}, false);
}

void Joystick::pointerDown(const PointerEventData& e) { follow(e); }
void Joystick::pointerDrag(const PointerEventData& e) { follow(e); }
void Joystick::pointerUp(const PointerEventData&) { release(); }
void Joystick::onDisable() { release(); }

namespace {
void disc(Renderer2D& r, Vec2 c, float radius, Color color, const std::optional<Shadow>& shadow = std::nullopt) {
  r.drawRoundedRect({c.x - radius, c.y - radius, radius * 2, radius * 2}, radius, color, shadow);
}
}  // namespace

void Joystick::drawUi(Renderer2D& renderer, const UiBox& box) {
  if (hideOnRelease && !touched_) return;
  const float u = box.minUnit();
  const Vec2 c = box.center();
  const float base = radius * u;
  disc(renderer, c, base + 4 * u, rimColor, Shadow{{0, 4 * u}, 16 * u, {0, 0, 0, 0.25f}});
  disc(renderer, c, base, baseColor);
  // The value has y up and the screen has y down, so y is flipped back here.
  const Vec2 knob = c + Vec2{value_.x, -value_.y} * base;
  disc(renderer, knob, stickRadius * u, stickColor, Shadow{{0, 5 * u}, 12 * u, {0, 0, 0, 0.4f}});
}

}  // namespace rb
