#pragma once
// The daily panel "DailyReward": pays the daily resource package (through its own reward
// component) the first time the menu is shown on a new day of the month.
#include "engine/core/Component.h"

namespace rb {

class dailyReward : public Component {
  RB_COMPONENT(dailyReward)
public:
  void start() override;
};

}  // namespace rb
