#pragma once
// The simple tutorial of story level 1: the fight waits until the hero reaches the marked place,
// then pauses while the opponent enters and a hint asks for a tap.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class TUTORIAL1 : public Component {
  RB_COMPONENT(TUTORIAL1)
public:
  Handle<GameObject> HeroBody;  // the part of the player's fighter whose place is watched
  Handle<GameObject> botBody;   // the opponent, hidden until the hero arrives

  void start() override;
  void update() override;

  int currentStep() const { return step; }

private:
  int step = 0;
  float timer = 0;
  Handle<GameObject> tut2;
  Handle<GameObject> tapToContin;
};

}  // namespace rb
