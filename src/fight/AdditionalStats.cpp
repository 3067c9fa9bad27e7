/*
 * Adds the profile's bonuses to the WeaponMain and RigidBody2D on the same object, once. update
 * waits for a frame with time, runs applyUpgrades and destroys the component, even when nothing
 * could be applied. The profile is read in two hops: "weapon" gives an item number, and that
 * number is itself the key of the item's record.
 */
#include "fight/AdditionalStats.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/RigidBody2D.h"
#include "profile/Profile.h"
#include "fight/FightWeaponRecord.h"
#include "fight/WeaponMain.h"

namespace rb {

RB_REGISTER(AdditionalStats) {
  t.state("weapon", &AdditionalStats::weapon).state("timer", &AdditionalStats::timer);
}

void AdditionalStats::update() {
  timer += engine().time().deltaTime();
  if (!(timer > 0)) return;
  applyUpgrades();
  engine().destroy(this);
}

void AdditionalStats::applyUpgrades() {
  auto* w = gameObject()->getComponent<WeaponMain>();
  if (!w) {
    logLine("AdditionalStats on \"" + gameObject()->name + "\": no WeaponMain to upgrade");
    return;
  }
  weapon = profile::getText("weapon");
  w->critDamage += 0.15f * static_cast<float>(profile::getInt("critDamage"));
  w->lifeSteal += static_cast<float>(profile::getInt("lifeSteal"));
  w->fireDamage += 3.0f * static_cast<float>(profile::getInt("f" + weapon));
  const std::string item = weapon;
  // From here the field holds the record; item keeps the number for the log.
  weapon = profile::getText(item);
  std::string why;
  const std::optional<fight::WeaponRecord> r = fight::parseWeaponRecord(weapon, &why);
  if (!r) {
    logLine("AdditionalStats: the record of item " + item + " " + why + "; its bonuses are not applied");
    // The critical, life-steal and fire bonuses above are already added and stay.
    return;
  }
  w->damage += r->damage;
  w->chanceCrit += r->chanceCrit;
  w->stunCoeficient += r->stun / 100;
  w->chanceDisarm += r->chanceDisarm;
  if (auto* body = gameObject()->getComponent<RigidBody2D>()) {
    // The floor keeps drag positive: 0.2 with a record drag of -500 gives -0.3, stored as 0.001.
    body->linearDrag = std::max(body->linearDrag + r->drag / 1000, 0.001f);
    body->setMass(body->mass + r->mass / 10);
  }
}

}  // namespace rb
