/*
 * Each tick restarts the timer from 0 and halves dmg even when nobody alive takes it, so 8 burns
 * as 8, 4, 2 and so on.
 */
#include "fight/fireDamage.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "fight/Stats.h"

namespace rb {

RB_REGISTER(fireDamage) { t.field("dmg", &fireDamage::dmg).state("timer", &fireDamage::timer); }

void fireDamage::start() { engine().destroy(this, 10); }

void fireDamage::update() {
  timer += engine().time().deltaTime();
  if (!(timer > 2)) return;
  timer = 0;
  if (Stats* s = Stats::aliveOn(gameObject())) s->DoDamage(dmg, 0);
  dmg *= 0.5f;
}

}  // namespace rb
