/*
 * Starts a rotation tween at start and can put the object back to the angles it had before that.
 */
#include "presentation/TweenRotateHelper.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(TweenRotateHelper) {
  t.field("EaseType", &TweenRotateHelper::EaseType)
      .field("loopType", &TweenRotateHelper::loopType)
      .field("toTransform", &TweenRotateHelper::toTransform)
      .field("EndingRotation", &TweenRotateHelper::EndingRotation)
      .field("time", &TweenRotateHelper::time)
      .field("delay", &TweenRotateHelper::delay)
      .op("PlayTween", &TweenRotateHelper::PlayTween)
      .op("ResetObj", &TweenRotateHelper::ResetObj);
}

void TweenRotateHelper::start() {
  // Saved before the tween is started, so that ResetObj returns to the scene's angles and not to
  // ones the tween has set.
  intialpos = gameObject()->eulerAngles();
  PlayTween();
}

// Each call builds a new request from the current fields, so changed values apply from the next
// play.
void TweenRotateHelper::PlayTween() {
  TweenRequest q;
  q.target = gameObject();
  q.property = TweenProperty::Rotation;
  q.from = tweensFrom(toTransform);
  q.value = EndingRotation;
  q.time = time;
  // The last option is false for world space, matching the world angles that are saved and
  // restored.
  q.options = TweenOptions{delay, EaseType, loopType, false};
  tweens_.start(q);
}

// Before the first frame there are no start angles to go back to.
void TweenRotateHelper::onDisable() {
  if (started()) ResetObj();
}

void TweenRotateHelper::ResetObj() { gameObject()->setEulerAngles(intialpos); }

}  // namespace rb
