#pragma once
// A fade to black that then loads story level 1: after 3 s of scaled time the picture darkens
// over one second, then the level loads. The picture is the object's sprite, or its interface
// image when the fade has to cover screen-space widgets too.
#include "engine/core/Component.h"

namespace rb {

class firstBattleOff : public Component {
  RB_COMPONENT(firstBattleOff)
public:
  void start() override;
  void update() override;

private:
  void darken(float alpha);

  float timer = 0;
  bool loading = false;
};

}  // namespace rb
