#pragma once
// An axis-aligned rectangle in screen pixels; (x, y) is its top-left corner.

namespace rb {

struct ScreenRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

}  // namespace rb
