#pragma once
// The tutorial of story level 2, on the main camera: drop the held weapon, pick up the marked
// one, then the opponent enters. The fight tells it of the drop and the pick-up (the named
// messages "TutorialWeaponReleased" and "TutorialWeaponPicked").
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class TUTORIAL2 : public Component {
  RB_COMPONENT(TUTORIAL2)
public:
  int step = 0;  // 99: waiting for the drop; 999: waiting for the pick-up

  void awake() override;
  void update() override;

  // The player let go of weapon: in scene "2" at step 99 the sequence moves on, and the thrown
  // weapon counts as its own so it hurts nobody on the way down.
  void TutorialWeaponReleased(GameObject* weapon);
  // The marked weapon was picked up.
  void TutorialWeaponPicked();

private:
  void pauseWithHint(const Handle<GameObject>& hint);
  void resume();

  Handle<GameObject> tutor1;
  Handle<GameObject> tutor3;
  Handle<GameObject> tapContin1;
  Handle<GameObject> tapContin2;
  Handle<GameObject> canvButton;
  Handle<GameObject> tapReleaseHand;
  Handle<GameObject> weaponArrow;
  Handle<GameObject> BOT;
  float timer1 = 0;
  float timer2 = 0;
  float timer3 = 0;
  float timer4 = 0;
};

}  // namespace rb
