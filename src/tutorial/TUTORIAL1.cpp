/*
 * Runs a one-way sequence on step: 0 waits for the hero, 1 holds the pause, 2 accepts a tap, 3 is
 * the end. The time scale is 0 from arrival to the tap, so the wait counts unscaled time.
 */
#include "tutorial/TUTORIAL1.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "tutorial/TutorialSteps.h"

namespace rb {

RB_REGISTER(TUTORIAL1) {
  t.field("HeroBody", &TUTORIAL1::HeroBody)
      .field("botBody", &TUTORIAL1::botBody)
      .state("step", &TUTORIAL1::step)
      .state("timer", &TUTORIAL1::timer);
}

void TUTORIAL1::start() {
  tutorial::setActive(botBody, false);
  // Looked up before being hidden, because find returns active objects only; the handles still
  // reach them afterwards.
  tapToContin = engine().find("tapToContin");
  tut2 = engine().find("tutorial2");
  tutorial::setActive(tapToContin, false);
  tutorial::setActive(tut2, false);
}

void TUTORIAL1::update() {
  const GameObject* hero = HeroBody.get();
  if (step == 0 && hero && hero->position().x > -25 && hero->position().y > 2) {
    step = 1;
    tutorial::setTimeScale(0);
    tutorial::destroyNamed("ARROW_move");
    tutorial::destroyNamed("tutorial1");
    tutorial::setActive(botBody, true);
    tutorial::setActive(tut2, true);
  }
  if (step == 1 || step == 2) {
    timer += tutorial::unscaledDelta();
    if (step == 1 && timer > 2.5f) {
      step = 2;
      tutorial::setActive(tapToContin, true);
    }
  }
  if (step == 2 && tutorial::tapped()) {
    tutorial::setTimeScale(1);
    tutorial::destroy(tut2);
    step = 3;
  }
}

}  // namespace rb
