/*
 * Runs a small animation on the object's scale, with step choosing between growing and shrinking
 * and timer2 serving as both fade clock and opacity. All sizes are relative to the scale found at
 * start, so copies of different sizes animate alike.
 */
#include "fight/dmgTextEffect.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/TextMesh.h"

namespace rb {

RB_REGISTER(dmgTextEffect) {
  t.state("timer", &dmgTextEffect::timer)
      .state("speed", &dmgTextEffect::speed)
      .state("start_x", &dmgTextEffect::start_x)
      .state("step", &dmgTextEffect::step)
      .state("timer2", &dmgTextEffect::timer2);
}

void dmgTextEffect::start() {
  GameObject* self = gameObject();
  // Taken before the cut to 80 %, since the peak and the resting size are both computed from it.
  start_x = self->localScale().x;
  self->setLocalScale(self->localScale() * 0.8f);
  speed = 1.5f;
  if (TextMesh* text = self->getComponent<TextMesh>()) lookBold(*text);
  else logLine("dmgTextEffect: \"" + self->name + "\" has no TextMesh; it grows and goes without fading");
}

// Numbers read over the arena only when bold and outlined; a template's own outline stays.
void dmgTextEffect::lookBold(TextMesh& text) const {
  text.bold = true;
  if (text.outlineWidth > 0) return;
  text.outlineWidth = text.size * 0.08f;
  text.outlineColor = {0.08f, 0.06f, 0.06f, 1};
}

void dmgTextEffect::update() {
  const float dt = engine().time().deltaTime();
  const float s = gameObject()->localScale().x;
  timer += dt;
  if (step == 0) grow(s, speed * dt);
  else shrinkAndFade(s, speed * dt, dt);
}

void dmgTextEffect::grow(float s, float d) {
  setUniformScale(s + d);
  // From a scale of 1, growth runs from 0.8 to 1.1 at 1.5 per second, about 0.2 seconds. The clamp
  // keeps a long frame from overshooting.
  if (s + d > 1.1f * start_x) {
    setUniformScale(1.1f * start_x);
    step = 1;
  }
}

void dmgTextEffect::shrinkAndFade(float s, float d, float dt) {
  setUniformScale(s - d);
  // The fade waits until the shrink has reached the resting size; from then on the scale is held
  // there.
  if (s - d >= start_x) return;
  setUniformScale(start_x);
  timer2 -= dt;
  if (TextMesh* text = gameObject()->getComponent<TextMesh>()) text->color.a = timer2;
  // Counting from 1 down to 0.1 takes about 0.9 seconds, with or without a TextMesh.
  if (timer2 < 0.1f) engine().destroy(gameObject());
}

void dmgTextEffect::setUniformScale(float s) { gameObject()->setLocalScale({s, s, s}); }

}  // namespace rb
