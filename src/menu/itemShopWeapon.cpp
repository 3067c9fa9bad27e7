/*
 * Fills a shop slot from the profile and the weapon catalogue, then sells that weapon for gems.
 * The start step sets the index, price and normal text colour that the frame step and the purchase
 * rely on. A purchase goes through the Menu component, and the slot object is destroyed
 * afterwards.
 */
#include "menu/itemShopWeapon.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/TextMesh.h"
#include "menu/Menu.h"
#include "menu/MenuUi.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "profile/WeaponCollector.h"

namespace rb {

RB_REGISTER(itemShopWeapon) {
  t.field("prefsName", &itemShopWeapon::prefsName)
      .field("textPrice", &itemShopWeapon::textPrice)
      .field("price", &itemShopWeapon::price)
      .field("weapNum", &itemShopWeapon::weapNum)
      .field("sdwWeapon", &itemShopWeapon::sdwWeapon)
      .op("BuyItem", &itemShopWeapon::BuyItem);
}

void itemShopWeapon::start() {
  sdwWeapon = gameObject()->findChild("bgWeapon");
  weapNum = profile::getInt(prefsName);
  GameObject* o = engine().find("_WeaponCollector");
  const WeaponCollector* catalogue = o ? o->getComponent<WeaponCollector>() : nullptr;
  if (!catalogue) return logLine("itemShopWeapon: no \"_WeaponCollector\" (slot " + prefsName + " shows nothing)");
  menu::setSprite(gameObject(), catalogue->pictureSprite(weapNum));
  price = catalogue->priceOf(weapNum);
  menu::setText(textPrice.get(), std::to_string(price));
  // Must be read before the first update, which may already have turned the text red.
  if (auto* t = textPrice ? textPrice->getComponent<TextMesh>() : nullptr) priceColor_ = t->color;
  if (sdwWeapon && WeaponCollector::hasTint(weapNum)) menu::setColor(sdwWeapon.get(), WeaponCollector::tierTint(weapNum));
}

void itemShopWeapon::update() {
  const int isShort = profile::getInt(profile::key::gem) < price ? 1 : 0;
  // Recolours only on a change; shown_ starts at -1, so the first frame always paints. At price
  // 12, 12 gems give 0 and 11 give 1.
  if (isShort == shown_ || !textPrice) return;
  shown_ = isShort;
  menu::setColor(textPrice.get(), isShort ? Color{1, 0, 0, 1} : priceColor_);
}

void itemShopWeapon::BuyItem() {
  if (profile::getInt(profile::key::gem) < price) {
    if (GameObject* box = engine().find("ShopMenu")) box->setLocalPosition({0, 200, 0});
    return;
  }
  // Found before anything is charged, so a missing menu costs no gems and keeps the slot.
  GameObject* menuObject = engine().find("Menu");
  Menu* menu = menuObject ? menuObject->getComponent<Menu>() : nullptr;
  if (!menu) return logLine("itemShopWeapon: no \"Menu\" (nothing is bought)");
  menu->SetGoldGem(0, -price);
  menu->AddWeaponItem(weapNum);
  engine().destroy(gameObject());
}

}  // namespace rb
