/*
 * Compares the number of empty handles with the list size taken at start.
 */
#include "fight/redMarker.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(redMarker) {
  t.field("objects", &redMarker::objects)
      .field("gift", &redMarker::gift)
      .state("timer", &redMarker::timer)
      .state("nullNum", &redMarker::nullNum);
}

void redMarker::start() { nullNum = static_cast<int>(objects.size()); }

int redMarker::goneCount() const {
  int gone = 0;
  // An entry that was empty from the beginning counts as gone too.
  for (const Handle<GameObject>& o : objects)
    if (!o) ++gone;
  return gone;
}

void redMarker::update() {
  timer -= engine().time().deltaTime();
  // The timer starts at 0 and only falls here, so by default this check passes from the first
  // frame.
  if (timer >= 0.5f) return;
  if (goneCount() < nullNum) return;
  engine().destroy(gameObject());
  if (gift) engine().destroy(gift.get());
}

}  // namespace rb
