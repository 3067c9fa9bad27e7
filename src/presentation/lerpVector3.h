#pragma once
// A trailing bar: its scale eases toward the main health bar's, so it shrinks smoothly
// behind it after each hit.
#include "engine/core/Component.h"

namespace rb {

class lerpVector3 : public Component {
  RB_COMPONENT(lerpVector3)
public:
  Handle<GameObject> mainHpBar;

  void update() override;
};

}  // namespace rb
