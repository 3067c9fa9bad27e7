#pragma once
// A marker put on an object: it climbs one level at start, so it does not move with that
// object's children, and removes itself once the object is gone.
#include "engine/core/Component.h"

namespace rb {

class onRedMarker : public Component {
  RB_COMPONENT(onRedMarker)
public:
  void start() override;
  void update() override;

private:
  Handle<GameObject> prn;  // the parent at start
};

}  // namespace rb
