#pragma once
// Jolts the camera right and left every 0.03 s while the shake strength lasts; the strength
// decays by 0.9 per second. Hits call ShakeCamera.
#include "engine/core/Component.h"

namespace rb {

class CameraShake : public Component {
  RB_COMPONENT(CameraShake)
public:
  static constexpr float kMaxStrength = 0.55f;

  float shakeStrange = 0;  // world units

  void update() override;
  // Replaces the current strength (never adds), capped at kMaxStrength.
  void ShakeCamera(float strange);

  int currentSide() const { return side; }

private:
  int side = 0;      // direction of the next jolt
  float timer = 0;   // time to the next jolt
};

}  // namespace rb
