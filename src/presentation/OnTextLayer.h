#pragma once
// Puts its object's world text above ordinary sprites (draw order 500 unless set).
#include "engine/core/Component.h"

namespace rb {

class OnTextLayer : public Component {
  RB_COMPONENT(OnTextLayer)
public:
  int Order = 0;

  void start() override;
};

}  // namespace rb
