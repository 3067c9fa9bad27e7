/*
 * Watches the kill count in MainConfig and instantiates an opponent in a frame where it has
 * changed. start raises needResp, so the first one comes without a kill; after that a difference
 * between death and oldDeath raises it. The spawn point is chosen from the hero's x at that
 * moment.
 */
#include "match/survivalRespawn.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "match/MainConfig.h"

namespace rb {

RB_REGISTER(survivalRespawn) {
  t.field("botPrefab", &survivalRespawn::botPrefab)
      .field("HERO", &survivalRespawn::HERO)
      .field("resp", &survivalRespawn::resp)
      .field("death", &survivalRespawn::death)
      .field("oldDeath", &survivalRespawn::oldDeath)
      .field("needResp", &survivalRespawn::needResp);
}

void survivalRespawn::start() {
  needResp = true;
  GameObject* hero = engine().find("HERO");
  GameObject* body = hero ? hero->findChild("_BodyMain") : nullptr;
  HERO = body ? body : hero;
  if (!HERO) logLine("survivalRespawn: no \"HERO\"; opponents come at \"resp1\"");
  if (!botPrefab) logLine("survivalRespawn: no botPrefab; no opponents will come");
}

void survivalRespawn::update() {
  const MainConfig* mc = gameObject()->getComponent<MainConfig>();
  // The MainConfig on its own object is preferred; the search through the scene is the fallback.
  if (!mc) mc = MainConfig::inScene("survivalRespawn");
  if (!mc) return;
  death = mc->deathNum;
  if (death != oldDeath) needResp = true;
  if (death >= 0 && needResp) {
    spawn();
    // Dropped even if spawn brought nobody, so after a failed spawn the next try waits for the
    // count to change.
    needResp = false;
  }
  oldDeath = death;
}

GameObject* survivalRespawn::chooseSpawnPoint() const {
  const GameObject* hero = HERO.get();
  // At exactly -27 the test is false, and "resp1" is taken.
  const bool left = hero && hero->position().x < kLeftSide;
  return engine().find(left ? "resp2" : "resp1");
}

void survivalRespawn::spawn() {
  const GameObject* pattern = botPrefab.get();
  if (!pattern) return;
  GameObject* at = chooseSpawnPoint();
  if (!at) {
    logLine("survivalRespawn: no spawn point \"resp1\"/\"resp2\"; no opponent this time");
    return;
  }
  resp = at;
  GameObject* copy = engine().instantiate(pattern, at->position(), pattern->rotation());
  // A template kept in the scene waits switched off; its copy joins the fight.
  if (!copy->activeSelf()) copy->setActive(true);
}

}  // namespace rb
