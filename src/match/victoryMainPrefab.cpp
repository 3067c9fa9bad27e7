/*
 * Plays the panel's reveal as a small state machine: step climbs from 0 to 3, driven by timer,
 * which runs from the start, and timer2, which runs from the moment the box is due. start puts
 * away the parts that update later brings in.
 */
#include "match/victoryMainPrefab.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/ui/UIImage.h"

namespace rb {

RB_REGISTER(victoryMainPrefab) {
  t.field("resurces", &victoryMainPrefab::resurces)
      .field("resurcesBg", &victoryMainPrefab::resurcesBg)
      .field("resurcesContain", &victoryMainPrefab::resurcesContain)
      .field("textVictory", &victoryMainPrefab::textVictory)
      .field("defeat", &victoryMainPrefab::defeat)
      .field("timer", &victoryMainPrefab::timer)
      .field("timer2", &victoryMainPrefab::timer2)
      .field("step", &victoryMainPrefab::step);
}

namespace {

void setActive(const Handle<GameObject>& o, bool active) {
  if (GameObject* g = o.get()) g->setActive(active);
}

// The picture's colour, with the opacity held at 1 once faded in.
void tint(GameObject* o, Color c) {
  if (!o) return;
  if (auto* s = o->getComponent<SpriteRenderer>()) s->color = c;
  if (auto* i = o->getComponent<UIImage>()) i->color = c;
}

}  // namespace

void victoryMainPrefab::start() {
  setActive(resurcesContain, false);
  // The box is moved out of sight but stays active, unlike the two objects that are switched off.
  if (GameObject* box = resurces.get()) box->setPosition({999, 999, 999});
  setActive(textVictory, false);
}

void victoryMainPrefab::update() {
  const float dt = engine().time().deltaTime();
  timer += dt;
  if (timer > kTitleAt && step == 0) {
    setActive(textVictory, true);
    step = 1;
  }
  if (timer > kBoxAt) {
    if (step == 1) {
      if (GameObject* box = resurces.get()) box->setLocalPosition({0, 0, 0});
      step = 2;
    }
    // Runs on whatever the step is, as it drives both the fade and the wait for the amounts: 0.4 s
    // gives an alpha of 0.4.
    timer2 += dt;
    const float alpha = std::min(timer2, 1.0f);
    tint(resurcesBg.get(), defeat ? Color{0.078f, 0, 0.032f, alpha} : Color{0, 0, 0.08f, alpha});
  }
  // The checks stand in step order, so one very long frame can pass through several steps and
  // still leave the panel complete.
  if (timer2 > kAmountsAfterBox && step == 2) {
    setActive(resurcesContain, true);
    step = 3;
  }
}

}  // namespace rb
