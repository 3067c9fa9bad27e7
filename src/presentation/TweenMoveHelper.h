#pragma once
// Slides its object to (or from) EndPoint whenever it is enabled. The first helper to run a
// frame in the program also plays a one-off move (PlayTweenForOnce).
#include "engine/core/Component.h"
#include "presentation/TweenTracker.h"

namespace rb {

class TweenMoveHelper : public Component {
  RB_COMPONENT(TweenMoveHelper)
public:
  Ease EaseType = Ease::Linear;
  TweenLoop loopType = TweenLoop::None;
  TweenDirection toTransform = TweenDirection::To;
  Vec3 EndPoint;  // only x and y are tweened
  float time = 1;
  float delay = 0;
  // Shared by every helper; cleared by the first one whose frame step runs.
  static inline bool playTweenForOnce = true;
  bool playOnce = false;
  bool islocal = false;
  Vec3 startPos;  // where a "to" tween puts the object (local) each time it is enabled

  void onEnable() override;
  void onDisable() override;
  void update() override;
  void PlayTween();
  Sequence PlayTweenForOnce();

  bool tweening() const { return tweens_.anyRunning(); }

private:
  TweenRequest request(Vec2 xy, TweenLoop loop, bool local) const;

  TweenTracker tweens_;
};

}  // namespace rb
