/*
 * Chooses in awake whether the canvas scales by width or by height, from the screen size at that
 * moment, and opens the two outside addresses for its buttons.
 */
#include "services/device/CanvasSetting.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/Screen.h"
#include "services/device/OutsideAddress.h"

namespace rb {

RB_REGISTER(CanvasSetting) {
  t.field("canvas", &CanvasSetting::canvas).op("pp", &CanvasSetting::pp).op("rateUs", &CanvasSetting::rateUs);
}

float CanvasSetting::ratioOf(int width, int height) {
  // A ratio of 0 avoids the division and makes matchFor choose width.
  if (height <= 0) return 0;
  // Rounding lets a near miss count as wide: 2160 by 1137 is about 1.8997, becomes 1.9 and matches
  // height, while 1920 by 1080 becomes 1.78 and matches width.
  return std::round(static_cast<double>(width) / height * 100) / 100;
}

float CanvasSetting::matchFor(int width, int height) { return ratioOf(width, height) >= kWideRatio ? 1.0f : 0.0f; }

void CanvasSetting::awake() {
  if (!canvas) canvas = gameObject()->getComponent<Canvas>();
  if (Canvas* c = canvas.get()) c->matchWidthOrHeight = matchFor(Screen::width(), Screen::height());
}

void CanvasSetting::pp() { openOutsideAddress("url.privacy"); }
void CanvasSetting::rateUs() { openOutsideAddress("url.store"); }

}  // namespace rb
