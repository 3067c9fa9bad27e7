#pragma once
// A breathing pulse: the object's scale swings between its own size and scale times it,
// speed scale units per second (0.3 and 1.2 when left at 0).
#include "engine/core/Component.h"

namespace rb {

class ButtonZfix : public Component {
  RB_COMPONENT(ButtonZfix)
public:
  float scale = 0;  // peak factor
  float speed = 0;

  void start() override;
  void update() override;

  float current() const { return sc; }

private:
  float sc = 1;
  float startSc = 1;
  int step = 1;
};

}  // namespace rb
