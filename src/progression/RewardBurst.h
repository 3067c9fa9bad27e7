#pragma once
// The short celebration of a reward moment (the wheel stopping, a craft, a skill raised): the
// effect pops in past its size, settles, fades out and removes itself, so a burst never stays
// on the page over the next tap.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace rb {

class RewardBurst : public Component {
  RB_COMPONENT(RewardBurst)
public:
  float lifetime = 1.2f;  // seconds from the pop to removal
  float popTime = 0.18f;  // seconds to grow from startScale to popScale
  float startScale = 0.3f;
  float popScale = 1.25f;  // peak, as a factor of the scale the copy was given

  void start() override;
  void update() override;

  // The scale factor at time t (startScale → popScale over popTime, back to 1 over as long again).
  float scaleAt(float t) const;
  // The alpha factor at time t: 1 until the last 40 % of the lifetime, then down to 0.
  float alphaAt(float t) const;

private:
  void apply(float t);
  float elapsed_ = 0;
  Vec3 baseScale_{1, 1, 1};
};

}  // namespace rb
