/*
 * Adds up frame time until the dialog's delay has passed, then opens one chest, passes it its kind
 * and stores the new weapon mark. The opening itself is a free function, which the scroll chest
 * dialog uses too.
 */
#include "match/NewWeaponBonus.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/Camera.h"
#include "match/NamedCall.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"

namespace rb {

RB_REGISTER(NewWeaponBonus) {
  t.field("ChestOpen", &NewWeaponBonus::ChestOpen)
      .field("endLevelPref", &NewWeaponBonus::endLevelPref)
      .field("chestType", &NewWeaponBonus::chestType)
      .field("timer", &NewWeaponBonus::timer);
}

GameObject* openChestInFront(GameObject* chestTemplate, const char* user) {
  Camera* cam = Camera::main();
  if (!chestTemplate || !cam) {
    logLine(std::string(user) + ": " + (cam ? "no chest template (ChestOpen)" : "no main camera") +
            "; the chest does not open");
    return nullptr;
  }
  GameObject* camObject = cam->gameObject();
  GameObject* chest = engine().instantiate(chestTemplate, camObject->position(), chestTemplate->rotation(), camObject);
  // The shift runs along the chest's own axes, after it has taken the template's rotation, so
  // turning the template also turns the direction of these 3 units.
  chest->translate({0, 0, -3}, Space::Self);
  return chest;
}

void NewWeaponBonus::update() {
  timer += engine().time().deltaTime();
  if (timer <= kChestAfter) return;
  timer = -99999;  // once
  GameObject* chest = openChestInFront(ChestOpen.get(), "NewWeaponBonus");
  // The timer is already spent, so a failed opening is not tried again, and the weapon mark stays
  // unset.
  if (!chest) return;
  // The chest sits in a folder above this one: its kind is set by name, before its first frame.
  callNamed(chest, "ChestAnimOpen", "SetChestKind", {Value(chestType)}, "NewWeaponBonus");
  profile::setInt(profile::key::HaveNewWeap, 1);
}

}  // namespace rb
