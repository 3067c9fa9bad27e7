#pragma once
// A chain link that fires once every listed object is at or left of posX: it shows nextObject
// and removes itself and destObject.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class tutorialOne : public Component {
  RB_COMPONENT(tutorialOne)
public:
  Handle<GameObject> nextObject;
  Handle<GameObject> destObject;
  std::vector<Handle<GameObject>> items;
  float posX = 0;

  void update() override;
};

}  // namespace rb
