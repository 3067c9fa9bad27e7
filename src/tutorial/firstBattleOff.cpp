/*
 * Uses one scaled timer for wait, fade and load: it starts at -3, drives the alpha from 0 to 1,
 * and loads the scene once past 1, about 4 s after the start.
 */
#include "tutorial/firstBattleOff.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/ui/UIImage.h"
#include "tutorial/TutorialSteps.h"

namespace rb {

RB_REGISTER(firstBattleOff) { t.state("timer", &firstBattleOff::timer); }

void firstBattleOff::start() {
  timer = -3;
  if (!gameObject()->getComponent<SpriteRenderer>() && !gameObject()->getComponent<UIImage>())
    logLine("firstBattleOff: \"" + gameObject()->name + "\" has no sprite or image; level 1 loads without a fade");
}

void firstBattleOff::update() {
  timer += tutorial::scaledDelta();
  if (timer > 0) darken(std::min(timer, 1.0f));
  // update may run again before the scene changes; loading keeps the request to a single one.
  if (timer > 1 && !loading) {
    loading = true;
    engine().loadScene("1");
  }
}

// Replaces the picture's whole colour, so its own tint is lost; a sprite takes precedence over an
// image.
void firstBattleOff::darken(float alpha) {
  const Color black{0, 0, 0, alpha};
  if (auto* sprite = gameObject()->getComponent<SpriteRenderer>()) sprite->color = black;
  else if (auto* image = gameObject()->getComponent<UIImage>()) image->color = black;
}

}  // namespace rb
