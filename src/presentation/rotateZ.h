#pragma once
// A spinner: 300 degrees per second about the view axis.
#include "engine/core/Component.h"

namespace rb {

class rotateZ : public Component {
  RB_COMPONENT(rotateZ)
public:
  static constexpr float kDegreesPerSecond = 300;

  void update() override;
};

}  // namespace rb
