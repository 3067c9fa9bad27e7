#pragma once
// A fade to black that then loads story level 1: after 3 s of scaled time the sprite darkens
// over one second, then the level loads.
#include "engine/core/Component.h"

namespace rb {

class firstBattleOff : public Component {
  RB_COMPONENT(firstBattleOff)
public:
  void start() override;
  void update() override;

private:
  float timer = 0;
  bool loading = false;
};

}  // namespace rb
