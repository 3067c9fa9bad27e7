#pragma once
// Follows the player's body with a lag that grows with the distance, and keeps the camera
// inside the arena. The floor bound minY is always -6.
#include "engine/core/Component.h"

namespace rb {

class CameraMovement : public Component {
  RB_COMPONENT(CameraMovement)
public:
  float speed = 0;  // follow rate, recomputed every frame
  Handle<GameObject> hero;
  float minY = -6;
  float maxY = 1000;
  float minX = -1000;
  float maxX = 1000;

  void start() override;
  void lateUpdate() override;
  // Kept for scene bindings: the view is fixed at 45 whatever the argument.
  void FieldView(float value);

  Vec3 offset() const { return posCorrection; }
  float fieldView() const { return view; }
  // x within [minX, maxX] and y within [minY, maxY]; on crossed bounds the max wins.
  Vec3 clamped(Vec3 p) const;

private:
  Vec3 posCorrection;  // camera minus hero, taken before the first frame
  float view = 45;
};

}  // namespace rb
