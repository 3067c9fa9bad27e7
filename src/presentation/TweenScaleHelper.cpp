/*
 * Plays a scale tween on each enabling, and on disabling stops it and leaves the object tiny as
 * the starting size for the next one.
 */
#include "presentation/TweenScaleHelper.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(TweenScaleHelper) {
  t.field("EaseType", &TweenScaleHelper::EaseType)
      .field("loopType", &TweenScaleHelper::loopType)
      .field("toTransform", &TweenScaleHelper::toTransform)
      .field("EndPoint", &TweenScaleHelper::EndPoint)
      .field("time", &TweenScaleHelper::time)
      .field("delay", &TweenScaleHelper::delay)
      .op("PlayTween", &TweenScaleHelper::PlayTween);
}

void TweenScaleHelper::onEnable() { PlayTween(); }

// A tween left running would undo the shrink while the component is off.
void TweenScaleHelper::onDisable() {
  // Has to come before the scale is set, or a running tween could overwrite it.
  tweens_.cancelAll();
  gameObject()->setLocalScale({0.1f, 0.1f, 1});
}

void TweenScaleHelper::PlayTween() {
  TweenRequest q;
  q.target = gameObject();
  q.property = TweenProperty::Scale;
  q.from = tweensFrom(toTransform);
  // The object's current z is passed as the target, so depth stays as it is whatever EndPoint.z
  // holds.
  q.value = {EndPoint.x, EndPoint.y, gameObject()->localScale().z};
  q.time = time;
  q.options = TweenOptions{delay, EaseType, loopType, true};
  tweens_.start(q);
}

}  // namespace rb
