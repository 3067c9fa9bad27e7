/*
 * Makes an object pulse by moving its scale at a steady rate and turning round at each limit.
 */
#include "presentation/ButtonZfix.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(ButtonZfix) { t.field("scale", &ButtonZfix::scale).field("speed", &ButtonZfix::speed); }

void ButtonZfix::start() {
  sc = startSc = gameObject()->localScale().x;
  if (speed == 0) speed = 0.3f;
  if (scale == 0) scale = 1.2f;
  step = 1;
}

void ButtonZfix::update() {
  const float d = engine().time().deltaTime() * speed;
  if (step == 1) {
    sc -= d;
    gameObject()->setLocalScale({sc, sc, 1});
    if (sc < startSc) step = 0;
  } else {
    sc += d;
    gameObject()->setLocalScale({sc, sc, 1});
    // Limits are tested after the step, so the scale may pass one by up to a frame's change before
    // turning. A size of 0.5 with factor 1.2 turns above 0.6.
    if (sc > startSc * scale) step = 1;
  }
}

}  // namespace rb
