#pragma once
// One weapon slot of the shop: sells the catalogue weapon named by its profile key for gems.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace rb {

class itemShopWeapon : public Component {
  RB_COMPONENT(itemShopWeapon)
public:
  std::string prefsName;          // "weaponShop1" .. "weaponShop4"
  Handle<GameObject> textPrice;   // shows the price
  int price = 0;                  // gems
  int weapNum = 0;                // catalogue index
  Handle<GameObject> sdwWeapon;   // the child "bgWeapon", tinted by tier

private:
  Color priceColor_;              // the price's own colour, while the player can afford it
  int shown_ = -1;                // 1: shown as short, 0: as affordable, -1: not yet shown

  void start() override;
  // The price shows red while the player has fewer gems than it.
  void update() override;
  // Buys with enough gems (the slot then leaves the shop); otherwise opens the shop's
  // resources section.
  void BuyItem();
};

}  // namespace rb
