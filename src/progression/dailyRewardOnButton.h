#pragma once
// A shop chest offer: free once a day (priceGems <= 0) or for gems as often as the player pays.
// The menu sends "ButtonPress" when the control "b_shopItem" is tapped.
#include <string>

#include "engine/core/Component.h"

namespace rb {

class dailyRewardOnButton : public Component {
  RB_COMPONENT(dailyRewardOnButton)
public:
  std::string prefsName;       // day stamp of the last free claim
  Handle<GameObject> ChestOpen;  // chest template
  int chestType = 0;           // 0: no chest
  int chestAmount = 0;         // 0: the chest type's default
  int priceGems = 0;           // <= 0: the free daily kind

  void awake() override;
  void start() override;

  void ButtonPress();
  // Records the claim and opens the chest; false when the chest could not be opened.
  bool GetReward();

  Handle<GameObject> textPrice;
  int curDay = 0;
  Vec3 startedPosLocal;

private:
  void refresh();
};

}  // namespace rb
