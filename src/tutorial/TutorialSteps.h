#pragma once
// Small shared steps of the tutorial sequences: objects by handle or by name, sounds by the
// name of the object that carries them, the pause.
#include <string>

#include "engine/core/GameObject.h"

namespace rb::tutorial {

void setActive(const Handle<GameObject>& o, bool active);
// Removes the active object of that name, if there is one.
void destroyNamed(const char* name);
void destroy(const Handle<GameObject>& o);
// Plays or stops the audio source on the object of that name (or on o).
void playNamed(const char* name);
void stopNamed(const char* name);
void play(GameObject* o);
void setTimeScale(float scale);
float unscaledDelta();
float scaledDelta();
// The primary pointer went down this frame.
bool tapped();
// Moves the main camera toward target by linear interpolation with factor min(1, rate * dt).
void moveCameraToward(Vec3 target, float rate, float dt);

}  // namespace rb::tutorial
