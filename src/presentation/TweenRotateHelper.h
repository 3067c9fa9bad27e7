#pragma once
// Turns its object to (or from) EndingRotation from the first frame; switched off, or on
// ResetObj, it goes back to the angles it started with.
#include "engine/core/Component.h"
#include "presentation/TweenTracker.h"

namespace rb {

class TweenRotateHelper : public Component {
  RB_COMPONENT(TweenRotateHelper)
public:
  Ease EaseType = Ease::Linear;
  TweenLoop loopType = TweenLoop::None;
  TweenDirection toTransform = TweenDirection::To;
  Vec3 EndingRotation;  // Euler angles in degrees
  float time = 1;
  float delay = 0;

  void start() override;
  void onDisable() override;
  void PlayTween();
  void ResetObj();

  Vec3 initialAngles() const { return intialpos; }

private:
  Vec3 intialpos;  // the Euler angles at start
  TweenTracker tweens_;
};

}  // namespace rb
