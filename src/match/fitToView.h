#pragma once
// Keeps a panel attached to the camera the same share of the view whatever the camera's size:
// the fight camera zooms in on wide screens, and panels are laid out for a view 14 units tall.
#include "engine/core/Component.h"

namespace rb {

class fitToView : public Component {
  RB_COMPONENT(fitToView)
public:
  float designHalfHeight = 7;  // the camera size the panel is laid out for

  void start() override { fit(); }
  void update() override { fit(); }

private:
  void fit();
};

}  // namespace rb
