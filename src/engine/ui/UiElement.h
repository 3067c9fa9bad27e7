#pragma once
// What the canvas asks of the components it draws and hit-tests.
#include <algorithm>

#include "engine/core/Math.h"
#include "engine/render/ScreenRect.h"

namespace rb {

class Renderer2D;

// A widget's placed rectangle (screen pixels, y down) and the screen pixels per reference
// pixel along x and y (the canvas scale times every local scale above and on it).
struct UiBox {
  ScreenRect rect;
  Vec2 unit{1, 1};

  Vec2 center() const { return {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f}; }
  bool contains(Vec2 p) const {
    return p.x >= rect.x && p.x < rect.x + rect.width && p.y >= rect.y && p.y < rect.y + rect.height;
  }
  float minUnit() const { return std::min(unit.x, unit.y); }
};

class UiElement {
public:
  virtual ~UiElement() = default;
  virtual void drawUi(Renderer2D& renderer, const UiBox& box) = 0;
  // A press inside the box lands on this widget (and not on what lies behind it).
  virtual bool blocksPointer() const { return false; }
};

inline Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace rb
