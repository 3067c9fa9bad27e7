/*
 * Drives an arrival, a camera tour and a tap prompt through step, which climbs from 0 to 5. update
 * hands each step to its own method, and that method advances step when its condition or timer is
 * met. The time scale is 0 from the arrival until the tap, so the timers and camera moves run on
 * unscaled time.
 */
#include "tutorial/TUTORIAL1new.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "engine/ui/Joystick.h"
#include "tutorial/TutorialSteps.h"

namespace rb {

RB_REGISTER(TUTORIAL1new) {
  t.field("HeroBody", &TUTORIAL1new::HeroBody)
      .field("botBody", &TUTORIAL1new::botBody)
      .field("weapSword", &TUTORIAL1new::weapSword)
      .state("step", &TUTORIAL1new::step)
      .state("timer", &TUTORIAL1new::timer)
      .state("timer2", &TUTORIAL1new::timer2)
      .state("timer3", &TUTORIAL1new::timer3);
}

namespace {
constexpr float kCameraRate = 2.5f;
const Vec3 kOpponentView{-14.5f, 6.5f, -5};
}  // namespace

void TUTORIAL1new::start() {
  tapToContin = engine().find("tapToContin");
  tut2 = engine().find("tutorial2");
  tutorial::setActive(botBody, false);
  tutorial::setActive(tapToContin, false);
  tutorial::setActive(tut2, false);
  tutorial::setActive(weapSword, false);
  Joystick = engine().find("Joystick");
  tutorial1 = engine().find("tutorial1");
  timer3 = -1;
}

void TUTORIAL1new::update() {
  const float dt = tutorial::unscaledDelta();
  // These are separate tests, not else branches, so a method that advances step lets the next one
  // run in the same frame.
  if (step == 0) stepArrived();
  if (step == 1) stepShowOpponent(dt);
  if (step == 2) stepBackToHero(dt);
  if (step == 3 || step == 4) stepHint(dt);
  if (step == 4) stepTap();
}

void TUTORIAL1new::stepArrived() {
  // The hint shows only while the player is not steering.
  tutorial::setActive(tutorial1, !Input::pointerHeld());
  const GameObject* hero = HeroBody.get();
  // Both limits are strict: at x = -25 or y = 2 the hero has not arrived yet. An empty handle also
  // keeps the step waiting.
  if (!hero || hero->position().x <= -25 || hero->position().y <= 2) return;
  step = 1;
  tutorial::setTimeScale(0);
  tutorial::destroyNamed("ARROW_move");
  tutorial::destroy(tutorial1);
  tutorial::setActive(botBody, true);
}

void TUTORIAL1new::stepShowOpponent(float dt) {
  tutorial::moveCameraToward(kOpponentView, kCameraRate, dt);
  timer2 += dt;
  if (timer2 <= 1.05f) return;
  step = 2;
  tutorial::setActive(weapSword, true);
  tutorial::play(weapSword.get());
  if (Camera* cam = Camera::main()) tutorial::play(cam->gameObject());
  tutorial::stopNamed("s_ambient");
}

void TUTORIAL1new::stepBackToHero(float dt) {
  // timer3 starts at -1, so the camera holds still for about 1 s and then glides back for 1.5 s,
  // 2.5 s in all before the hint.
  if (timer3 > 0)
    if (const GameObject* hero = HeroBody.get())
      tutorial::moveCameraToward({hero->position().x, hero->position().y, -10}, kCameraRate, dt);
  timer3 += dt;
  if (timer3 <= 1.5f) return;
  tutorial::playNamed("s_dialog");
  tutorial::setActive(tut2, true);
  step = 3;
  tutorial::setActive(weapSword, false);
}

void TUTORIAL1new::stepHint(float dt) {
  timer += dt;
  if (step == 3 && timer > 2.5f) {
    step = 4;
    tutorial::setActive(tapToContin, true);
  }
}

void TUTORIAL1new::stepTap() {
  if (!tutorial::tapped()) return;
  tutorial::playNamed("s_click");
  // The stick is hidden until the fight starts, so it may not have been found at the start.
  if (!Joystick) Joystick = engine().find("Joystick");
  // rb:: names the component class, since the member Joystick hides it inside this class.
  if (auto* stick = Joystick ? Joystick->getComponent<rb::Joystick>() : nullptr) stick->SetHideOnRelease(false);
  else logLine("TUTORIAL1new: no \"Joystick\"; the stick keeps hiding when released");
  tutorial::setTimeScale(1);
  tutorial::destroy(tut2);
  // No method handles 5, so update does nothing more.
  step = 5;
}

}  // namespace rb
