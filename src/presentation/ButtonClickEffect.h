#pragma once
// The press animation of a tapped button: dips to 80 %, grows to 110 %, settles at 100 %,
// then removes itself. All three axes follow the horizontal one.
#include "engine/core/Component.h"

namespace rb {

class ButtonClickEffect : public Component {
  RB_COMPONENT(ButtonClickEffect)
public:
  void start() override;
  void update() override;

  int phase() const { return step; }

private:
  void setUniformScale(float s);

  float timer = 0;
  float speed = 1.5f;
  float start_x = 1;
  int step = 0;
};

}  // namespace rb
