#pragma once
// Keeps its object 999 units off to the right until timer seconds of real time have passed
// (so the wait also runs while the game is paused), then brings it back and removes itself.
#include "engine/core/Component.h"

namespace rb {

class ExitButtonShow : public Component {
  RB_COMPONENT(ExitButtonShow)
public:
  static constexpr float kOffset = 999;
  float timer = 0;

  void start() override;
  void update() override;
};

}  // namespace rb
