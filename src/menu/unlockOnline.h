#pragma once
// On a control that leads to the online modes: locked (dark grey, not tappable, its lock caption
// shown) until the story reaches level 11.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class unlockOnline : public Component {
  RB_COMPONENT(unlockOnline)
public:
  Handle<GameObject> texts;  // the lock caption

  static constexpr int kUnlockLevel = 11;

  void start() override;
};

}  // namespace rb
