#pragma once
// Moves its object out of view before the first frame.
#include "engine/core/Component.h"

namespace rb {

class CheckRewardStat : public Component {
  RB_COMPONENT(CheckRewardStat)
public:
  void start() override;
};

}  // namespace rb
