/*
 * Turns the profile's equipped weapon into an object in the scene. The profile text "weapon" names
 * an item, the text stored under that name is its record, and the record holds an index into the
 * weapon catalogue. start makes the lookups and SetWeapon does the rest, so SetWeapon relies on
 * the two members start has filled.
 */
#include "fight/weaponRespawn.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "fight/AdditionalStats.h"
#include "profile/Profile.h"
#include "fight/FightWeaponRecord.h"
#include "profile/WeaponCollector.h"

namespace rb {

RB_REGISTER(weaponRespawn) {
  t.state("weaponCollector", &weaponRespawn::weaponCollector)
      .state("weapon", &weaponRespawn::weapon)
      .op("SetWeapon", &weaponRespawn::SetWeapon);
}

namespace {

void startUnarmed(const std::string& why) { logLine("weaponRespawn: the player starts unarmed: " + why); }

}  // namespace

void weaponRespawn::start() {
  weaponCollector = engine().find("_WeaponCollector");
  const std::string item = profile::getText("weapon");
  if (item.empty()) {
    // Removes only this component; its object stays.
    engine().destroy(this);
    startUnarmed("the profile has no equipped weapon (\"weapon\" is empty)");
    return;
  }
  weapon = profile::getText(item);
  SetWeapon();
}

void weaponRespawn::SetWeapon() {
  // Requested first so that every early return below also ends in removal. The rest of the method
  // still uses members, so it depends on destroy not freeing the component at once.
  engine().destroy(this);
  const std::string item = "item " + profile::getText("weapon");
  if (weapon.empty()) return startUnarmed(item + " has no weapon item record");
  std::string why;
  const std::optional<fight::WeaponRecord> record = fight::parseWeaponRecord(weapon, &why);
  if (!record) return startUnarmed("the record \"" + weapon + "\" of " + item + " " + why);
  const GameObject* holder = weaponCollector.get();
  const auto* catalogue = holder ? holder->getComponent<WeaponCollector>() : nullptr;
  if (!catalogue) return startUnarmed("there is no \"_WeaponCollector\" with a WeaponCollector");
  const int index = record->catalogueIndex;
  // The bounds are tested first, so Weapons is indexed only within range; an empty catalogue slot
  // is refused as well.
  if (index < 0 || index >= catalogue->count() || !catalogue->Weapons[index])
    return startUnarmed("catalogue index " + std::to_string(index) + " of " + item + " is not in the weapon catalogue");
  GameObject* copy =
      engine().instantiate(catalogue->Weapons[index].get(), gameObject()->position(), gameObject()->rotation());
  copy->addComponent<AdditionalStats>();
}

}  // namespace rb
