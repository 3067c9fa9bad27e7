/*
 * Lights a row of stars one at a time on a countdown. Enabling starts a sequence that keeps update
 * from stepping until its wait ends, then resets the row; from then on each frame counts
 * currentDelay down and lights the next star when it runs out.
 */
#include "presentation/starFxController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"

namespace rb {

RB_REGISTER(starFxController) {
  t.field("starFX", &starFxController::starFX)
      .field("ea", &starFxController::ea)
      .field("delay", &starFxController::delay)
      .op("Reset", &starFxController::Reset);
}

void starFxController::awake() { myStarFxController = this; }

void starFxController::onEnable() { startSequence(Start2()); }

Sequence starFxController::Start2() {
  ischeckStart = false;
  co_await waitSeconds(kStartWait);
  ischeckStart = true;
  Reset();
}

// Only the first three stars are hidden: a reveal shows at most three.
void starFxController::setStarsActive(bool active) {
  for (size_t i = 0; i < 3 && i < starFX.size(); ++i)
    if (starFX[i]) starFX[i]->setActive(active);
}

void starFxController::Reset() {
  setStarsActive(false);
  currentEa = 0;
  isEnd = false;
  currentDelay = delay;
}

void starFxController::update() {
  if (ischeckStart && !isEnd) step();
  // Runs after step, so a held key wins the frame: the countdown is refilled each frame and no
  // star stays lit until release.
  if (Input::keyHeld(Key::Down)) Reset();
}

void starFxController::step() {
  currentDelay -= engine().time().deltaTime();
  if (currentDelay > 0) return;
  currentDelay = delay;
  // Tested one delay after the last star: with ea 2 and delay 0.5 the stars light at 0.5 s and 1
  // s, and the end comes at 1.5 s. lit() then reads 0.
  if (currentEa == ea) {
    isEnd = true;
    currentEa = 0;
    return;
  }
  if (currentEa < 0 || currentEa >= static_cast<int>(starFX.size())) {
    logLine("starFxController: ea " + std::to_string(ea) + " is more than the " +
            std::to_string(starFX.size()) + " stars of \"" + gameObject()->name + "\"; stopping");
    isEnd = true;
    return;
  }
  if (starFX[currentEa]) starFX[currentEa]->setActive(true);
  currentEa += 1;
}

}  // namespace rb
