/*
 * Remembers its parent, then becomes that object's sibling, so update has to watch the handle and
 * remove the marker itself.
 */
#include "fight/onRedMarker.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(onRedMarker) { t.state("prn", &onRedMarker::prn); }

void onRedMarker::start() {
  GameObject* self = gameObject();
  prn = self->parent();
  // Nothing is destroyed here: prn stays empty, so update does the removal.
  if (!prn) {
    logLine("onRedMarker: \"" + self->name + "\" marks nothing (no parent); removing it");
    return;
  }
  self->setParent(prn->parent());
}

void onRedMarker::update() {
  if (!prn) engine().destroy(gameObject());
}

}  // namespace rb
