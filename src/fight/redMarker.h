#pragma once
// A marker that stays while any of the objects it watches exists; when all are gone it
// removes itself and its gift. An empty list removes both on the first frame.
#include <vector>

#include "engine/core/Component.h"

namespace rb {

class redMarker : public Component {
  RB_COMPONENT(redMarker)
public:
  std::vector<Handle<GameObject>> objects;
  Handle<GameObject> gift;  // removed together with the marker

  void start() override;
  void update() override;

private:
  int goneCount() const;

  float timer = 0;
  int nullNum = 0;  // how many were watched at start
};

}  // namespace rb
