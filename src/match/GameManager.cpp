/*
 * Keeps a running total of seconds in memory and writes it to the profile at intervals. awake
 * settles which copy survives, start loads the saved total, and update counts on from there.
 */
#include "match/GameManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"

namespace rb {

RB_REGISTER(GameManager) {
  t.field("bigGameTimer", &GameManager::bigGameTimer)
      .field("bigGameTimerTemp", &GameManager::bigGameTimerTemp)
      .field("rateItDelay", &GameManager::rateItDelay);
}

Handle<GameManager> GameManager::inst;

// A scene loaded again brings its own copy: it goes before it counts a single frame.
void GameManager::awake() {
  if (inst && inst.get() != this) {
    // Disabled first, so the extra copy does no counting while its removal is pending.
    setEnabled(false);
    engine().destroy(gameObject());
    return;
  }
  inst = this;
}

void GameManager::start() {
  engine().keepAcrossLoads(gameObject());
  bigGameTimer = static_cast<float>(profile::getInt(profile::key::bigTimer));
  bigGameTimerTemp = bigGameTimer;
}

void GameManager::update() {
  bigGameTimer += engine().time().unscaledDeltaTime();
  // Loaded at 100, the total is next saved once it passes 110. The cast drops the fraction in the
  // profile only.
  if (bigGameTimer > bigGameTimerTemp + kSaveEvery) {
    bigGameTimerTemp = bigGameTimer;
    profile::setInt(profile::key::bigTimer, static_cast<int>(bigGameTimer));
  }
}

}  // namespace rb
