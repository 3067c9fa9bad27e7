/*
 * Dresses a skin tile for one catalogue index and registers the component for scene data. An owned
 * skin loses its price text and, if worn, gets the shared mark moved onto it; other skins show
 * their price.
 */
#include "menu/skinOne.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "menu/MenuUi.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "profile/SkinCollector.h"

namespace rb {

RB_REGISTER(skinOne) {
  t.field("skinNames", &skinOne::skinNames).field("skinCost", &skinOne::skinCost).op("SetParams", &skinOne::SetParams);
}

RB_REGISTER(applySkinView) { t.op("ApplySkinView", &applySkinView::ApplySkinView); }

void skinOne::SetParams(int k) {
  GameObject* o = engine().find("_SkinCollector");
  const SkinCollector* skins = o ? o->getComponent<SkinCollector>() : nullptr;
  if (!skins) return logLine("skinOne: no \"_SkinCollector\" (the tile stays blank)");
  // The object's name becomes the index in decimal, so the tile for skin 3 is called "3" and can
  // be identified by it.
  gameObject()->name = std::to_string(k);
  menu::setText(skinNames.get(), skins->nameOf(k));
  if (profile::getInt(profile::key::skinOwned(k)) == 1) {
    if (skinCost) engine().destroy(skinCost.get());
    if (k == profile::getInt(profile::key::curSkin)) menu::moveOnto(engine().find("currentSkin"), gameObject());
    return;
  }
  menu::setText(skinCost.get(), std::to_string(skins->priceOf(k)));
}

}  // namespace rb
