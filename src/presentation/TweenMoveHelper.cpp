#include "presentation/TweenMoveHelper.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(TweenMoveHelper) {
  t.field("EaseType", &TweenMoveHelper::EaseType)
      .field("loopType", &TweenMoveHelper::loopType)
      .field("toTransform", &TweenMoveHelper::toTransform)
      .field("EndPoint", &TweenMoveHelper::EndPoint)
      .field("time", &TweenMoveHelper::time)
      .field("delay", &TweenMoveHelper::delay)
      .field("playOnce", &TweenMoveHelper::playOnce)
      .field("islocal", &TweenMoveHelper::islocal)
      .field("startPos", &TweenMoveHelper::startPos)
      .op("PlayTween", &TweenMoveHelper::PlayTween);
}

// z is not tweened: it keeps the object's own.
TweenRequest TweenMoveHelper::request(Vec2 xy, TweenLoop loop, bool local) const {
  const GameObject* self = gameObject();
  const float z = local ? self->localPosition().z : self->position().z;
  TweenRequest q;
  q.target = gameObject();
  q.property = TweenProperty::Position;
  q.from = tweensFrom(toTransform);
  q.value = Vec3(xy, z);
  q.time = time;
  q.options = TweenOptions{delay, EaseType, loop, local};
  return q;
}

// A "to" tween reads where it starts only once its delay is over, so placing the object
// first changes nothing but the z it keeps.
void TweenMoveHelper::onEnable() {
  if (toTransform == TweenDirection::To) gameObject()->setLocalPosition(startPos);
  if (!playOnce) PlayTween();
}

void TweenMoveHelper::onDisable() { tweens_.cancelAll(); }

void TweenMoveHelper::PlayTween() { tweens_.start(request(EndPoint.xy(), loopType, islocal)); }

void TweenMoveHelper::update() {
  if (!playTweenForOnce) return;
  playTweenForOnce = false;
  startSequence(PlayTweenForOnce());
}

// The hold at the end takes the world position, so it tweens in world space.
Sequence TweenMoveHelper::PlayTweenForOnce() {
  tweens_.start(request(EndPoint.xy(), TweenLoop::None, islocal));
  co_await waitSeconds(time);
  tweens_.start(request(gameObject()->position().xy(), TweenLoop::None, false));
}

}  // namespace rb
