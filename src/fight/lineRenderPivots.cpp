/*
 * Copies the positions of two objects into the end points of a LineRenderer on the same object.
 */
#include "fight/lineRenderPivots.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/LineRenderer.h"

namespace rb {

RB_REGISTER(lineRenderPivots) { t.field("a", &lineRenderPivots::a).field("b", &lineRenderPivots::b); }

void lineRenderPivots::start() {
  if (!gameObject()->getComponent<LineRenderer>())
    logLine("lineRenderPivots: \"" + gameObject()->name + "\" has no LineRenderer to draw with");
}

// A missing end keeps its last point; the other end still follows.
void lineRenderPivots::update() {
  LineRenderer* line = gameObject()->getComponent<LineRenderer>();
  if (!line) return;
  // Points 0 and 1 must exist before they are set. A line that already has more points keeps its
  // count, and the points from 2 on are left alone.
  if (line->PositionCount() < 2) line->SetPositionCount(2);
  if (a) line->SetPosition(0, a->position());
  if (b) line->SetPosition(1, b->position());
}

}  // namespace rb
