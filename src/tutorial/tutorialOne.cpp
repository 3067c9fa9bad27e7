/*
 * Checks the item positions on each update and fires at the first one that finds none to the right
 * of posX.
 */
#include "tutorial/tutorialOne.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "tutorial/TutorialSteps.h"

namespace rb {

RB_REGISTER(tutorialOne) {
  t.field("nextObject", &tutorialOne::nextObject)
      .field("destObject", &tutorialOne::destObject)
      .field("items", &tutorialOne::items)
      .field("posX", &tutorialOne::posX);
}

// With posX 3, items at 2 and 3 let it fire while one at 5 holds it back; an empty list fires at
// once.
void tutorialOne::update() {
  // A removed item no longer holds the chain back.
  for (const Handle<GameObject>& item : items)
    if (const GameObject* o = item.get(); o && o->position().x > posX) return;
  tutorial::setActive(nextObject, true);
  engine().destroy(gameObject());
  tutorial::destroy(destObject);
}

}  // namespace rb
