#pragma once
// The weapon shop's daily offers: on creation, a new day of the month re-rolls the four slots.
#include "engine/core/Component.h"

namespace rb {

class ShopMainMenu : public Component {
  RB_COMPONENT(ShopMainMenu)
public:
  void awake() override;
};

}  // namespace rb
