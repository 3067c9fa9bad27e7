/*
 * Holds the time scale at 0 by setting it again on each update, until an accepted tap sets it to
 * 1, passes on to nextObject and hides this object.
 */
#include "tutorial/dialogTexts.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "match/MainConfig.h"
#include "tutorial/TutorialSteps.h"

namespace rb {

RB_REGISTER(dialogTexts) {
  t.field("nextObject", &dialogTexts::nextObject)
      .field("falseActive", &dialogTexts::falseActive)
      .field("alwaysOn", &dialogTexts::alwaysOn)
      .field("finishStage", &dialogTexts::finishStage);
}

void dialogTexts::start() {
  if (falseActive) gameObject()->setActive(false);
}

void dialogTexts::update() {
  if (alwaysOn) return;
  tutorial::setTimeScale(0);
  // timer starts at -0.1, so passing 0.5 takes 0.6 s; an earlier tap is dropped, as tapped() is
  // true only in its own frame.
  if (tutorial::tapped() && timer > 0.5f) {
    tutorial::setTimeScale(1);
    tutorial::setActive(nextObject, true);
    gameObject()->setActive(false);
    if (finishStage) {
      if (MainConfig* match = MainConfig::inScene("dialogTexts")) match->Victory();
      else logLine("dialogTexts on \"" + gameObject()->name + "\": the stage cannot be won without a match controller");
    }
  }
  timer += tutorial::unscaledDelta();
}

}  // namespace rb
