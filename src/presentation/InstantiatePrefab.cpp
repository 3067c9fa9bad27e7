/*
 * Spawns a template under its own object, which then tracks a target for a limited time; the copy
 * moves along because it is a child.
 */
#include "presentation/InstantiatePrefab.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(InstantiatePrefab) {
  // The casts pick the overload, letting one message name work with or without a target.
  t.field("prefabs", &InstantiatePrefab::prefabs)
      .op("DoScript", static_cast<void (InstantiatePrefab::*)()>(&InstantiatePrefab::DoScript))
      .op("DoScript", static_cast<void (InstantiatePrefab::*)(GameObject*)>(&InstantiatePrefab::DoScript));
}

void InstantiatePrefab::DoScript() { DoScript(nullptr); }

void InstantiatePrefab::DoScript(GameObject* ob) {
  obj = ob;
  GameObject* self = gameObject();
  if (prefabs) engine().instantiate(prefabs.get(), self->position(), prefabs->rotation(), self);
  else logLine("InstantiatePrefab: \"" + self->name + "\" has no template (prefabs) to copy");
  // Scheduled even when there was no template, so the holder does not linger.
  engine().destroy(self, kLifetime);
}

void InstantiatePrefab::update() {
  if (obj) gameObject()->setPosition(obj->position());
}

}  // namespace rb
