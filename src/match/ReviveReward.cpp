#include "match/ReviveReward.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "fight/Stats.h"

namespace rb {

RB_REGISTER(ReviveReward) { t.op("VideoWatches", &ReviveReward::VideoWatches); }

// A hero that died meanwhile (a later hit) stays dead: the video cannot undo a defeat.
void ReviveReward::VideoWatches() {
  GameObject* hero = engine().find("HERO");
  Stats* stats = hero ? hero->getComponent<Stats>() : nullptr;
  if (!stats || stats->isDying()) {
    logLine("ReviveReward: the hero is gone; the revive video brings nothing back");
  } else {
    stats->RestoreHp(stats->maxHp - stats->hp);  // full health, with the heal text and the bar
  }
  if (GameObject* offer = engine().find("reviveHero")) engine().destroy(offer);
  engine().destroy(gameObject());
}

}  // namespace rb
