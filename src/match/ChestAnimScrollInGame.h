#pragma once
// The scroll chest's reveal: after 1.5 s the prize area with its buttons shows and the chest
// picture slides down out of the way.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class ChestAnimScrollInGame : public Component {
  RB_COMPONENT(ChestAnimScrollInGame)
public:
  static constexpr float kOpenAfter = 1.5f;
  static constexpr float kSlideSpeed = 25;  // units per second

  Handle<GameObject> ChestAnim;  // the chest picture
  Handle<GameObject> GetWeapon;  // the prize area with its buttons
  float timer = 0;
  int step = 0;

  void start() override;
  void update() override;
};

}  // namespace rb
