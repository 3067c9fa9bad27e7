#pragma once
// Pins a body point to its pivot every frame. Removed from each limb when the fighter dies,
// so the parts come loose.
#include "engine/core/Component.h"

namespace rb {

class bodyPointFix : public Component {
  RB_COMPONENT(bodyPointFix)
public:
  Handle<GameObject> pivot;

  void update() override;
};

}  // namespace rb
