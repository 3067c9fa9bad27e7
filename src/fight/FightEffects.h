#pragma once
// What fighters and weapons do to the scene around them: copies of the effect templates, the
// floating texts, the camera shake and the hit sounds. The feedback components are reached by
// type name and named messages only.
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"

namespace rb::fight {

// The scene object used as a template, found by name among the active objects; null with a
// log line naming the user when there is none.
GameObject* findTemplate(std::string_view name, std::string_view user);
// A copy of that template at the pose (under parent when given); null when it is missing.
GameObject* copyTemplate(std::string_view name, std::string_view user, Vec3 position, Quat rotation,
                         GameObject* parent = nullptr);
// Enables the copy's disabled "dmgTextEffect", which starts its grow-and-fade.
void startTextEffect(GameObject* copy);
// Sends "ShakeCamera" to the main camera's object.
void shakeCamera(float strength);
// Plays the object's sound at a random pitch in [0.79, 1.15]; skipped when it has none.
void playHitSound(GameObject* object);

}  // namespace rb::fight
