#pragma once
// One weapon slot of the shop: sells the catalogue weapon named by its profile key for gems.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class itemShopWeapon : public Component {
  RB_COMPONENT(itemShopWeapon)
public:
  std::string prefsName;          // "weaponShop1" .. "weaponShop4"
  Handle<GameObject> textPrice;   // shows the price
  int price = 0;                  // gems
  int weapNum = 0;                // catalogue index
  Handle<GameObject> sdwWeapon;   // the child "bgWeapon", tinted by tier

  void start() override;
  // Buys with enough gems (the slot then leaves the shop); otherwise opens the shop's
  // resources section.
  void BuyItem();
};

}  // namespace rb
