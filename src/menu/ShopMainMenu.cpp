/*
 * When the current day differs from the one stored in the profile, draws a random catalogue index
 * for each shop slot and stores it under that slot's key, where the slot tiles read it.
 */
#include "menu/ShopMainMenu.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/platform/Platform.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "profile/WeaponCollector.h"

namespace rb {
namespace {

namespace key = profile::key;

// Where each slot draws from: [from, N) or [from, to).
struct SlotRoll {
  int slot, from, to;  // to < 0: the catalogue size
};
// The upper end is exclusive: slot 1 draws 0 to 14, while slot 2 in a catalogue of 40 weapons
// draws 5 to 39.
constexpr SlotRoll kSlots[] = {{1, 0, 15}, {2, 5, -1}, {3, 15, -1}, {4, 15, -1}};

}  // namespace

RB_REGISTER(ShopMainMenu) {}

void ShopMainMenu::awake() {
  const int today = platform().clock.now().day;
  if (today != profile::getInt(key::weaponChange)) {
    GameObject* o = engine().find("_WeaponCollector");
    const WeaponCollector* catalogue = o ? o->getComponent<WeaponCollector>() : nullptr;
    if (!catalogue) {
      logLine("ShopMainMenu: no \"_WeaponCollector\" (today's offers are not rolled)");
    } else {
      for (const SlotRoll& r : kSlots)
        profile::setInt(key::weaponShop(r.slot), engine().random().range(r.from, r.to < 0 ? catalogue->count() : r.to));
    }
  }
  profile::setInt(key::weaponChange, today);
}

}  // namespace rb
