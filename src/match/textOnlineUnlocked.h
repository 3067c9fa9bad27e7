#pragma once
// The caption on the victory screen that announces the unlocked online modes: it comes into
// place, stays 2.5 s, then sinks slowly away.
#include "engine/core/Component.h"

namespace rb {

class textOnlineUnlocked : public Component {
  RB_COMPONENT(textOnlineUnlocked)
public:
  static constexpr float kStay = 2.5f;
  static constexpr float kSinkSpeed = 1.5f;  // units per second

  void start() override;
  void update() override;

private:
  float timer = 0;
};

}  // namespace rb
