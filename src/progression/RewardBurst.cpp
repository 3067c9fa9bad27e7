#include "progression/RewardBurst.h"

#include <algorithm>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/graphics/TextMesh.h"

namespace rb {

RB_REGISTER(RewardBurst) {
  t.field("lifetime", &RewardBurst::lifetime)
      .field("popTime", &RewardBurst::popTime)
      .field("startScale", &RewardBurst::startScale)
      .field("popScale", &RewardBurst::popScale);
}

namespace {

// The colour of every sprite and label of the object and its children.
void eachDrawable(GameObject* o, const std::function<void(Color&)>& f) {
  if (auto* s = o->getComponent<SpriteRenderer>()) f(s->color);
  if (auto* t = o->getComponent<TextMesh>()) f(t->color);
  for (size_t i = 0; i < o->childCount(); ++i) eachDrawable(o->child(i), f);
}

}  // namespace

float RewardBurst::scaleAt(float t) const {
  if (popTime <= 0) return 1;
  if (t <= popTime) return startScale + (popScale - startScale) * (t / popTime);
  if (t <= 2 * popTime) return popScale + (1 - popScale) * ((t - popTime) / popTime);
  return 1;
}

float RewardBurst::alphaAt(float t) const {
  const float fadeFrom = 0.6f * lifetime;
  if (t <= fadeFrom || lifetime <= 0) return 1;
  return std::clamp(1 - (t - fadeFrom) / (lifetime - fadeFrom), 0.0f, 1.0f);
}

void RewardBurst::start() {
  baseScale_ = gameObject()->localScale();
  apply(0);
}

void RewardBurst::update() {
  const float before = elapsed_;
  elapsed_ += engine().time().deltaTime();
  apply(elapsed_);
  // Alpha is scaled by the ratio of this frame's factor to the last one, so colours set by the
  // template keep their own transparency.
  const float from = alphaAt(before), to = alphaAt(elapsed_);
  if (to < from && from > 0) eachDrawable(gameObject(), [&](Color& c) { c.a *= to / from; });
  if (elapsed_ >= lifetime) engine().destroy(gameObject());
}

void RewardBurst::apply(float t) {
  const float k = scaleAt(t);
  gameObject()->setLocalScale({baseScale_.x * k, baseScale_.y * k, baseScale_.z});
}

}  // namespace rb
