#pragma once
// A chest: a short reveal that pays one reward. Whoever opens it copies the chest template
// and sets `chestType` (and maybe `chestAmount`) before the copy's first frame; 1.5 s later
// it pays once, shows the resource or weapon panel, and the chest picture slides away.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class ChestAnimOpen : public Component {
  RB_COMPONENT(ChestAnimOpen)
public:
  static constexpr float kOpenAfter = 1.5f;
  static constexpr float kSlideSpeed = 25;  // units per second

  Handle<GameObject> ChestAnim;    // the chest picture
  Handle<GameObject> GetResorces;  // the resource panel, with GetResources
  Handle<GameObject> GetWeapon;    // the weapon panel; its sprite shows the weapon won
  int chestType = 0;
  int chestAmount = 0;  // 0: the type's default

private:
  float timer = 0;
  int step = 0;  // 1 once paid

public:
  void start() override;
  void update() override;

  void SetAmount(int am);
  // For openers in folders that cannot name this class: the kind, with the default amount.
  void SetChestKind(int type);
  void NewWeapon(int maxWeap);
  void NewWeaponBonus(int maxWeap);
  void AddWeaponItemHere(int numItem);

  bool paid() const { return step != 0; }
  // The amount a type pays when the chest has none of its own; 0 for types without one.
  static int defaultAmount(int type);

private:
  void payResources();
  void payWeapon();
  void showWeapon(int index);
};

}  // namespace rb
