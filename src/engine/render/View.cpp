/*
 * Converts between world units with y up and screen pixels with y down, through a single scale
 * used on both axes. The view's centre lands in the middle of the screen.
 */
#include "engine/render/View.h"

#include <algorithm>

namespace rb {

// orthoSize is half the visible height: 600 pixels with orthoSize 5 give 60 per unit. The lower
// bounds keep the scale above zero, since other methods divide by it.
float View::pixelsPerUnit() const {
  return static_cast<float>(std::max(screenHeight, 1)) / (2.0f * std::max(orthoSize, 1e-6f));
}

float View::halfWidth() const { return static_cast<float>(std::max(screenWidth, 1)) * 0.5f / pixelsPerUnit(); }

Vec2 View::worldToScreen(Vec2 world) const {
  const float ppu = pixelsPerUnit();
  return {static_cast<float>(screenWidth) * 0.5f + (world.x - center.x) * ppu,
          static_cast<float>(screenHeight) * 0.5f - (world.y - center.y) * ppu};
}

// The same mapping as worldToScreen with the centre multiplied out into the translation, so the
// two must change together.
Affine2 View::screenFromWorld() const {
  const float ppu = pixelsPerUnit();
  return {{ppu, 0.0f},
          {0.0f, -ppu},
          {static_cast<float>(screenWidth) * 0.5f - center.x * ppu, static_cast<float>(screenHeight) * 0.5f + center.y * ppu}};
}

Vec2 View::screenToWorld(Vec2 screen) const {
  const float ppu = pixelsPerUnit();
  return {center.x + (screen.x - static_cast<float>(screenWidth) * 0.5f) / ppu,
          center.y - (screen.y - static_cast<float>(screenHeight) * 0.5f) / ppu};
}

}  // namespace rb
