#pragma once
// The weapon offer "rewardWeapon" at the start of every third story fight: the fight waits
// while the player may watch a rewarded video for a strong weapon dropped beside the hero.
// While it waits the fight's controls ("Canvas") are out of view: they are drawn above the
// world, and their pause button would let the frozen fight resume under the offer.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class rewardWeaponInGame : public Component {
  RB_COMPONENT(rewardWeaponInGame)
public:
  static constexpr int kEveryNthFight = 3;
  static constexpr int kFirstIndex = 15;  // steel and better
  static constexpr int kIndexCap = 34;    // one past the best offered
  static constexpr float kDropOffset = 4.5f;

  Handle<GameObject> weapon_icon;  // shows the offered weapon
  int weaponNum = 0;               // catalogue index of the offered weapon

  void start() override;
  void update() override;
  void CreateWeapon();

  // One past the best catalogue index offered on a story level.
  static int indexEnd(int storyLevel);

private:
  void giveControlsBack();
  Handle<GameObject> hiddenControls_;
};

}  // namespace rb
