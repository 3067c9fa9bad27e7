#pragma once
// Draws its line between two objects: point 0 at a, point 1 at b, every frame.
#include "engine/core/Component.h"

namespace rb {

class lineRenderPivots : public Component {
  RB_COMPONENT(lineRenderPivots)
public:
  Handle<GameObject> a;
  Handle<GameObject> b;

  void start() override;
  void update() override;
};

}  // namespace rb
