#pragma once
// The ten-slot reward calendar: moves one slot on each new day the menu is shown and waits for
// "b_getRewards". Slots 5 and 10 open a bonus-weapon chest, the others the daily package.
#include "engine/core/Component.h"

namespace rb {

class weeklyReward : public Component {
  RB_COMPONENT(weeklyReward)
public:
  Handle<GameObject> dailyReward;  // template with the reward component (daily package)
  Handle<GameObject> ChestOpen;    // chest template

  void start() override;
  void update() override;

  void ColorPlaneDay();
  // Pays the current slot; false when nothing could be paid (a template is missing).
  bool GetRewards();

  // The slot after this one: 1 .. 10, then 1 again.
  static int nextSlot(int slot) { return slot >= 10 ? 1 : slot + 1; }
  // The chest type of a chest slot (5, 10): -(slot + 100).
  static int chestTypeFor(int slot) { return -(slot + 100); }

  int day = 0;
};

}  // namespace rb
