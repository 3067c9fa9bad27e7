/*
 * Teaches dropping and then picking up a weapon through a state machine on step. update plays 0 to
 * 2 and parks at 99; TutorialWeaponReleased moves it to 3, and 3 to 6 end parked at 999;
 * TutorialWeaponPicked sets 7, which brings in BOT and ends at 8. pauseWithHint and resume form a
 * pair: the first stops time and the second, on a tap, starts it again.
 */
#include "tutorial/TUTORIAL2.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "fight/WeaponMain.h"
#include "tutorial/TutorialSteps.h"

namespace rb {

RB_REGISTER(TUTORIAL2) {
  t.field("step", &TUTORIAL2::step)
      .op("TutorialWeaponReleased", &TUTORIAL2::TutorialWeaponReleased)
      .op("TutorialWeaponPicked", &TUTORIAL2::TutorialWeaponPicked);
}

void TUTORIAL2::awake() {
  tutor1 = engine().find("tutorial1");
  tutor3 = engine().find("tutorial3");
  tapContin1 = engine().find("tapContin1");
  tapContin2 = engine().find("tapContin2");
  canvButton = engine().find("ButtonReleaseWeap");
  tapReleaseHand = engine().find("tapReleaseHand");
  weaponArrow = engine().find("weaponArrow");
  BOT = engine().find("BOT");
  // Hidden only after all the lookups, since find returns active objects only. canvButton is left
  // out because update hides it.
  for (const Handle<GameObject>* o : {&weaponArrow, &BOT, &tapContin1, &tapContin2, &tutor1, &tutor3, &tapReleaseHand})
    tutorial::setActive(*o, false);
}

void TUTORIAL2::pauseWithHint(const Handle<GameObject>& hint) {
  tutorial::playNamed("s_dialog");
  tutorial::setActive(hint, true);
  tutorial::setTimeScale(0);
}

void TUTORIAL2::resume() {
  tutorial::playNamed("s_click");
  tutorial::setTimeScale(1);
}

void TUTORIAL2::update() {
  // The release control stays hidden until the first hint is closed. Hiding it in the first
  // frame only is not enough: the equipped weapon reaches the hero a few frames in, and taking
  // it shows the control again.
  if (step <= 2) tutorial::setActive(canvButton, false);
  timer1 += tutorial::scaledDelta();
  switch (step) {
    case 0:
      if (timer1 > 0.7f) {
        pauseWithHint(tutor1);
        step = 1;
      }
      break;
    case 1:
      // pauseWithHint has set the time scale to 0, so only unscaled time can end this wait; step 5
      // does the same.
      timer2 += tutorial::unscaledDelta();
      if (timer2 > 1.7f) {
        tutorial::setActive(tapContin1, true);
        step = 2;
      }
      break;
    case 2:
      if (tutorial::tapped()) {
        resume();
        tutorial::setActive(tapReleaseHand, true);
        tutorial::setActive(tutor1, false);
        // step becomes 99 below, so the hiding test at the top of update no longer applies and the
        // control stays visible.
        tutorial::setActive(canvButton, true);
        step = 99;
      }
      break;
    case 3:
      tutorial::setActive(tapReleaseHand, false);
      step = 4;
      break;
    case 4:
      // The fight is running again here, so the 2 s are scaled time and stop with a pause.
      timer3 += tutorial::scaledDelta();
      if (timer3 > 2) {
        pauseWithHint(tutor3);
        step = 5;
      }
      break;
    case 5:
      timer4 += tutorial::unscaledDelta();
      if (timer4 > 2) {
        tutorial::setActive(tapContin2, true);
        step = 6;
      }
      break;
    case 6:
      if (tutorial::tapped()) {
        resume();
        tutorial::stopNamed("s_ambient");
        tutorial::playNamed("s_agressive");
        tutorial::setActive(tutor3, false);
        tutorial::setActive(weaponArrow, true);
        step = 999;
      }
      break;
    case 7:
      tutorial::setActive(BOT, true);
      step = 8;
      break;
    default:  // 99 and 999 wait for the fight; 8 is the end
      break;
  }
}

void TUTORIAL2::TutorialWeaponReleased(GameObject* weapon) {
  if (engine().activeSceneName() != "2" || step != 99) return;
  step = 3;
  // With a null weapon, or one without WeaponMain, the sequence still advances and only the owner
  // is left unset.
  if (auto* w = weapon ? weapon->getComponent<WeaponMain>() : nullptr) w->player = weapon;
}

void TUTORIAL2::TutorialWeaponPicked() { step = 7; }

}  // namespace rb
