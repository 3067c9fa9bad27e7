/*
 * Runs one chest offer from display to claim. For a free offer, refresh notes today's number and
 * destroys the object once the profile holds that number under prefsName; for a paid one it writes
 * the price on the label. A tap reaches GetReward in both cases, and gems are deducted only after
 * it returns true.
 */
#include "progression/dailyRewardOnButton.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/Camera.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "progression/Links.h"

namespace rb {

RB_REGISTER(dailyRewardOnButton) {
  t.field("prefsName", &dailyRewardOnButton::prefsName)
      .field("ChestOpen", &dailyRewardOnButton::ChestOpen)
      .field("chestType", &dailyRewardOnButton::chestType)
      .field("chestAmount", &dailyRewardOnButton::chestAmount)
      .field("priceGems", &dailyRewardOnButton::priceGems)
      .field("textPrice", &dailyRewardOnButton::textPrice)
      .field("curDay", &dailyRewardOnButton::curDay)
      .field("startedPosLocal", &dailyRewardOnButton::startedPosLocal)
      .op("ButtonPress", &dailyRewardOnButton::ButtonPress)
      .op("GetReward", &dailyRewardOnButton::GetReward);
}

void dailyRewardOnButton::awake() { startedPosLocal = gameObject()->localPosition(); }

void dailyRewardOnButton::start() { refresh(); }

void dailyRewardOnButton::refresh() {
  if (priceGems <= 0) {
    // The same comparison serves two moments: at start it removes an offer already claimed today,
    // and after GetReward has stored curDay it removes the one just claimed.
    curDay = progression::today();
    if (profile::getInt(prefsName) == curDay) engine().destroy(gameObject());
    return;
  }
  textPrice = gameObject()->findChild("t_priceWeap");
  progression::label(textPrice.get(), std::to_string(priceGems));
}

void dailyRewardOnButton::ButtonPress() {
  if (priceGems <= 0) {
    GetReward();
    return;
  }
  // A balance equal to the price is enough: with priceGems 50, 50 gems go on and 49 stop here with
  // nothing changed.
  if (profile::getInt(profile::key::gem) < priceGems) return;
  // The price is taken only for a chest that actually opened.
  if (GetReward()) progression::setGoldGem("dailyRewardOnButton", 0, -priceGems);
}

bool dailyRewardOnButton::GetReward() {
  if (chestType != 0) {
    const Camera* camera = Camera::main();
    GameObject* chest = ChestOpen.get();
    // Both are checked before any write, so a false return leaves the stamp and the gems as they
    // were.
    if (!chest || !camera) {
      logLine("dailyRewardOnButton \"" + gameObject()->name + "\": no " + (chest ? "main camera" : "ChestOpen template") +
              "; no chest opened and nothing recorded or paid");
      return false;
    }
    GameObject* copy = engine().instantiate(chest, camera->gameObject()->position(), chest->rotation());
    progression::setIntField(copy, "ChestAnimOpen", "chestType", chestType, "the chest pays nothing");
    progression::setIntField(copy, "ChestAnimOpen", "chestAmount", chestAmount, "the chest pays its default amount");
  }
  // The stamp has to be written before refresh, which reads it back to decide whether a free offer
  // goes away.
  if (!prefsName.empty()) profile::setInt(prefsName, curDay);
  refresh();
  return true;
}

}  // namespace rb
