#include "tutorial/firstBattleOff.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/SpriteRenderer.h"
#include "tutorial/TutorialSteps.h"

namespace rb {

RB_REGISTER(firstBattleOff) { t.state("timer", &firstBattleOff::timer); }

void firstBattleOff::start() { timer = -3; }

void firstBattleOff::update() {
  timer += tutorial::scaledDelta();
  if (timer > 0)
    if (auto* sprite = gameObject()->getComponent<SpriteRenderer>()) sprite->color = {0, 0, 0, std::min(timer, 1.0f)};
  if (timer > 1 && !loading) {
    loading = true;
    engine().loadScene("1");
  }
}

}  // namespace rb
