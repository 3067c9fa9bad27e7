/*
 * Wraps engine calls for the tutorial components and keeps no state of its own; the time scale it
 * sets belongs to the engine and outlasts the call.
 */
#include "tutorial/TutorialSteps.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"

namespace rb::tutorial {

void setActive(const Handle<GameObject>& o, bool active) {
  if (GameObject* g = o.get()) g->setActive(active);
}

void destroyNamed(const char* name) { engine().destroy(engine().find(name)); }

void destroy(const Handle<GameObject>& o) { engine().destroy(o.get()); }

// A null object, or one without an AudioSource, is skipped, so playNamed can pass on a failed
// lookup.
void play(GameObject* o) {
  if (auto* source = o ? o->getComponent<AudioSource>() : nullptr) source->Play();
}

void playNamed(const char* name) { play(engine().find(name)); }

void stopNamed(const char* name) {
  GameObject* o = engine().find(name);
  if (auto* source = o ? o->getComponent<AudioSource>() : nullptr) source->Stop();
}

void setTimeScale(float scale) { engine().time().timeScale = scale; }

float unscaledDelta() { return engine().time().unscaledDeltaTime(); }

float scaledDelta() { return engine().time().deltaTime(); }

bool tapped() { return Input::pointerDown(); }

void moveCameraToward(Vec3 target, float rate, float dt) {
  Camera* cam = Camera::main();
  if (!cam) return;
  GameObject* o = cam->gameObject();
  // With rate 2.5 and dt 0.02 the factor is 0.05, so 5% of the remaining way is covered; a dt of
  // 0.5 gives 1.25, cut to 1 so that the camera cannot overshoot.
  const float t = std::min(1.0f, rate * dt);
  const Vec3 p = o->position();
  o->setPosition(p + (target - p) * t);
}

}  // namespace rb::tutorial
