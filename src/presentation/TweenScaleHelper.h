#pragma once
// Scales its object to (or from) EndPoint whenever it is enabled; switched off it shrinks to
// (0.1, 0.1, 1), so the next enabling grows it again.
#include "engine/core/Component.h"
#include "presentation/TweenTracker.h"

namespace rb {

class TweenScaleHelper : public Component {
  RB_COMPONENT(TweenScaleHelper)
public:
  Ease EaseType = Ease::Linear;
  TweenLoop loopType = TweenLoop::None;
  TweenDirection toTransform = TweenDirection::To;
  Vec3 EndPoint{1, 1, 1};  // target scale; only x and y are tweened
  float time = 1;
  float delay = 0;

  void onEnable() override;
  void onDisable() override;
  void PlayTween();

  bool tweening() const { return tweens_.anyRunning(); }

private:
  TweenTracker tweens_;
};

}  // namespace rb
