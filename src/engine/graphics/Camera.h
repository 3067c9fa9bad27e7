#pragma once
// An orthographic camera looking down -z at the x-y plane. The first enabled camera tagged
// "MainCamera" (or else the first enabled camera) is the main one.
#include "engine/core/Component.h"

namespace rb {

class Camera : public Component {
  RB_COMPONENT(Camera)
public:
  float orthographicSize = 7;  // half the view height in world units
  Color backgroundColor{0.2f, 0.24f, 0.3f, 1};

  static Camera* main();

  // Screen pixels have y down, with (0, 0) at the top-left corner of the screen the game sees.
  Vec2 worldToScreen(Vec3 world) const;
  Vec3 screenToWorld(Vec2 screen) const;  // on the plane z = 0
  float pixelsPerUnit() const;
  Vec2 viewCenter() const;
  // Half the view's width and height in world units.
  Vec2 halfExtents() const;

  void onEnable() override;
  void onDisable() override;
};

}  // namespace rb
