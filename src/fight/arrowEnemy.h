#pragma once
// An arrow that rides on the player's body and points at a distant computer fighter (the
// body it was placed under). Its art points along +x.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class arrowEnemy : public Component {
  RB_COMPONENT(arrowEnemy)
private:
  Handle<GameObject> parentBot;
  Handle<GameObject> Hero;

public:
  void start() override;
  void update() override;
};

}  // namespace rb
