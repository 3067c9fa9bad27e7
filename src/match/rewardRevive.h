#pragma once
// Sits on parts of the revive offer so that the "DoScript" the offer receives has a taker;
// it does nothing.
#include "engine/core/Component.h"

namespace rb {

class rewardRevive : public Component {
  RB_COMPONENT(rewardRevive)
public:
  void DoScript() {}
  void update() override {}
};

}  // namespace rb
