#pragma once
// The on-screen stick. A press anywhere in its widget's box (the active area) grabs it; the
// stick follows the pointer from the base's centre (the box's centre) up to the rim, and the
// axes "Horizontal" and "Vertical" read offset / radius, clamped to the unit disc, y up.
// They read 0 while it is not touched and once its object is deactivated.
#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiElement.h"

namespace rb {

class Joystick : public Component, public UiElement, public PointerHandler {
  RB_COMPONENT(Joystick)
public:
  float radius = 100;      // reference pixels the stick travels to reach the rim
  float stickRadius = 46;  // reference pixels
  bool hideOnRelease = true;
  Color baseColor{0.06f, 0.08f, 0.13f, 0.45f};
  Color rimColor{1, 1, 1, 0.32f};
  Color stickColor{0.96f, 0.97f, 1, 0.92f};

  void SetHideOnRelease(bool hide) { hideOnRelease = hide; }
  Vec2 GetValue() const { return value_; }
  bool IsTouched() const { return touched_; }

  // The axes for a pointer at `pointer` with the base centred at `centre`, radius in pixels.
  static Vec2 valueFor(Vec2 pointer, Vec2 centre, float radiusPixels);

  void drawUi(Renderer2D& renderer, const UiBox& box) override;
  bool blocksPointer() const override { return true; }
  void pointerDown(const PointerEventData& e) override;
  void pointerDrag(const PointerEventData& e) override;
  void pointerUp(const PointerEventData& e) override;
  void onDisable() override;

private:
  void follow(const PointerEventData& e);
  void release();

  Vec2 value_;
  bool touched_ = false;
};

}  // namespace rb
