/*
 * Follows positionObject while it waits, and on the first touch by a collider tagged "Hero"
 * removes itself and switches nextObject on.
 */
#include "match/triggerAction.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider2D.h"

namespace rb {

RB_REGISTER(triggerAction) {
  t.field("nextObject", &triggerAction::nextObject)
      .field("falseActive", &triggerAction::falseActive)
      .field("positionObject", &triggerAction::positionObject);
}

void triggerAction::awake() {
  if (falseActive) gameObject()->setActive(false);
}

void triggerAction::update() {
  if (const GameObject* p = positionObject.get()) gameObject()->setPosition(p->position());
}

// Only fighters' parts carry the tag "Hero": a weapon or a wall passes through unnoticed.
void triggerAction::onTriggerEnter(Collider2D* other) {
  if (!other || other->gameObject()->tag != "Hero") return;
  // Several body parts can enter before the destruction takes effect; this lets only the first of
  // them fire.
  if (gameObject()->destroyPending()) return;
  engine().destroy(gameObject());
  gameObject()->setActive(false);
  if (GameObject* next = nextObject.get()) next->setActive(true);
}

}  // namespace rb
