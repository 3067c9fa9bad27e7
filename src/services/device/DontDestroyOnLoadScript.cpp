/*
 * Keeps its object through scene loads, unless it is a second "s_MainMusic", which is switched off
 * and destroyed. Objects with other names do not touch instance, so they are not checked for
 * duplicates.
 */
#include "services/device/DontDestroyOnLoadScript.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace rb {

Handle<DontDestroyOnLoadScript> DontDestroyOnLoadScript::instance;

RB_REGISTER(DontDestroyOnLoadScript) {}

void DontDestroyOnLoadScript::awake() {
  GameObject* o = gameObject();
  if (o->name == "s_MainMusic") {
    if (instance && instance.get() != this) {
      o->setActive(false);  // silent at once; its sound source never starts
      engine().destroy(o);
      return;
    }
    instance = this;
  }
  engine().keepAcrossLoads(o);
}

}  // namespace rb
