#pragma once
// Turns its object steadily about one of its own axes (scaled time).
#include "engine/core/Component.h"

namespace rb {

class Rotator : public Component {
  RB_COMPONENT(Rotator)
public:
  Vec3 axis{0, 0, 1};
  float degreesPerSecond = 90;

  void update() override;
  void SetSpeed(float dps) { degreesPerSecond = dps; }
};

}  // namespace rb
