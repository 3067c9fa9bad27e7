/*
 * Opens the reward calendar once per day and pays the slot it has reached. On a new day start
 * stores the day and the next slot and colours the board; otherwise the object destroys itself.
 * After that update waits for the reward button and calls GetRewards, which creates either a chest
 * or a copy of the daily package. The calendar closes only when that reports success.
 */
#include "progression/weeklyReward.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/Collider2D.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "progression/Links.h"

namespace rb {

RB_REGISTER(weeklyReward) {
  t.field("dailyReward", &weeklyReward::dailyReward)
      .field("ChestOpen", &weeklyReward::ChestOpen)
      .field("day", &weeklyReward::day)
      .op("ColorPlaneDay", &weeklyReward::ColorPlaneDay)
      .op("GetRewards", &weeklyReward::GetRewards);
}

void weeklyReward::start() {
  day = profile::getInt(profile::key::dayNum2);
  const int today = progression::today();
  // This comes before any write, so a second visit on the same day does not move the slot again.
  if (today == profile::getInt(profile::key::weekDay4)) {
    engine().destroy(gameObject());
    return;
  }
  gameObject()->setPosition({0, 0, 0});
  profile::setInt(profile::key::weekDay4, today);
  // A stored 0 leads to slot 1, 4 to 5, and 10 back to 1.
  day = nextSlot(day);
  profile::setInt(profile::key::dayNum2, day);
  ColorPlaneDay();
}

void weeklyReward::ColorPlaneDay() {
  // On slot 4, d1 to d3 turn yellow and d4 green. The limit of 9 is enough because slot 10 is
  // coloured as the current one.
  for (int k = 1; k <= 9 && k < day; ++k) progression::tint(engine().find("d" + std::to_string(k)), Color{1, 1, 0, 1});
  GameObject* slot = engine().find("d" + std::to_string(day));
  progression::tint(slot, progression::kGreen);
  GameObject* marker = engine().find("daySelecter");
  if (slot && marker) marker->setPosition(slot->position());
}

void weeklyReward::update() {
  Collider2D* hit = progression::tappedCollider();
  if (!hit || hit->gameObject()->tag != "Button" || hit->gameObject()->name != "b_getRewards") return;
  // A slot that could not be paid keeps the calendar open rather than losing its reward.
  if (GetRewards()) engine().destroy(gameObject());
}

bool weeklyReward::GetRewards() {
  if (day == 5 || day == 10) {
    const Camera* camera = Camera::main();
    GameObject* chest = ChestOpen.get();
    // Tested before anything is created, so a failed attempt leaves nothing behind and the button
    // can be tapped again.
    if (!chest || !camera) {
      logLine(std::string("weeklyReward: no ") + (chest ? "main camera" : "ChestOpen template") + "; slot " +
              std::to_string(day) + "'s chest is not opened");
      return false;
    }
    GameObject* copy = engine().instantiate(chest, camera->gameObject()->position(), chest->rotation());
    // Slot 5 passes -105 and slot 10 passes -110. chestAmount is not set here, so the copy keeps
    // the template's value.
    progression::setIntField(copy, "ChestAnimOpen", "chestType", chestTypeFor(day), "the chest pays nothing");
    return true;
  }
  GameObject* package = dailyReward.get();
  if (!package) {
    logLine("weeklyReward: no dailyReward template; slot " + std::to_string(day) + "'s package is not paid");
    return false;
  }
  GameObject* copy = engine().instantiate(package, gameObject()->position(), gameObject()->rotation());
  if (copy->sendMessage("DailyReward") > 0) return true;
  logLine("weeklyReward: the dailyReward copy has no GetResources to answer DailyReward; slot " + std::to_string(day) +
          "'s package is not paid");
  // The calendar stays open after a failure, so without this each further tap would leave another
  // unused copy in the scene.
  engine().destroy(copy);
  return false;
}

}  // namespace rb
