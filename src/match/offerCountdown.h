#pragma once
// The seconds left on a timed offer, shown on its own text and counted in scaled time, so a
// paused game stops the count as it stops the offer's removal.
#include "engine/core/Component.h"

namespace rb {

class offerCountdown : public Component {
  RB_COMPONENT(offerCountdown)
public:
  float seconds = 4;  // left; the offer's own lifetime

  void start() override;
  void update() override;

private:
  void show() const;
};

}  // namespace rb
