/*
 * Gives fights their feedback by copying template objects out of the running scene and poking
 * components found by type or by message. Nothing here is essential to a fight: a missing
 * template, camera or sound only skips the effect, and callers must test the copy they get for
 * null.
 */
#include "fight/FightEffects.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/Camera.h"

namespace rb::fight {

GameObject* findTemplate(std::string_view name, std::string_view user) {
  GameObject* found = engine().find(name);
  if (!found)
    logLine(std::string(user) + ": no active scene object \"" + std::string(name) + "\" to copy; effect skipped");
  return found;
}

GameObject* copyTemplate(std::string_view name, std::string_view user, Vec3 position, Quat rotation,
                         GameObject* parent) {
  GameObject* original = findTemplate(name, user);
  return original ? engine().instantiate(original, position, rotation, parent) : nullptr;
}

void startTextEffect(GameObject* copy) {
  // Looked up once and kept, even when null, so the type must be registered before the first call.
  static const TypeInfo* effect = findType("dmgTextEffect");
  if (!copy || !effect) return;
  if (Component* c = copy->getComponent(*effect)) c->setEnabled(true);
}

void shakeCamera(float strength) {
  if (Camera* cam = Camera::main()) cam->gameObject()->sendMessage("ShakeCamera", Value(strength));
}

void playHitSound(GameObject* object) {
  AudioSource* sound = object ? object->getComponent<AudioSource>() : nullptr;
  if (!sound) return;
  sound->pitch = engine().random().range(0.79f, 1.15f);
  sound->Play();
}

}  // namespace rb::fight
