#pragma once
// The 2D camera's mapping between world units (y up) and screen pixels (y down,
// (0, 0) at the top-left corner of the top-left pixel).
#include "engine/render/Affine2.h"
#include "engine/core/Math.h"

namespace rb {

struct View {
  Vec2 center{};
  // Half the view's height in world units; the width follows the screen's aspect.
  float orthoSize = 7.0f;
  int screenWidth = 1;
  int screenHeight = 1;

  float pixelsPerUnit() const;
  Vec2 worldToScreen(Vec2 world) const;
  Vec2 screenToWorld(Vec2 screen) const;
  // worldToScreen as a transform, to compose with object transforms.
  Affine2 screenFromWorld() const;
  // Half the view's width in world units.
  float halfWidth() const;
};

}  // namespace rb
