#pragma once
// The full tutorial of story level 1: the movement hint hides while the player steers; at the
// marked place the fight pauses, the camera shows the opponent and a sword, comes back to the
// hero, and a hint asks for a tap.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class TUTORIAL1new : public Component {
  RB_COMPONENT(TUTORIAL1new)
public:
  Handle<GameObject> HeroBody;
  Handle<GameObject> botBody;
  Handle<GameObject> weapSword;  // shown during the intro, with a sound

  void start() override;
  void update() override;

  int currentStep() const { return step; }

private:
  void stepArrived();
  void stepShowOpponent(float dt);
  void stepBackToHero(float dt);
  void stepHint(float dt);
  void stepTap();

  int step = 0;
  Handle<GameObject> Joystick;
  Handle<GameObject> tutorial1;
  float timer = 0;
  float timer2 = 0;
  float timer3 = -1;
  Handle<GameObject> tut2;
  Handle<GameObject> tapToContin;
};

}  // namespace rb
