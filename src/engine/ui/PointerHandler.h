#pragma once
// A component that takes presses: the event system gives it every press that lands on its
// object or on a child without a handler of its own, then that press's drags and release.
#include "engine/core/Math.h"
#include "engine/ui/UiElement.h"

namespace rb {

struct PointerEventData {
  int pointer = 0;
  Vec2 position;       // screen pixels, y down
  Vec2 pressPosition;  // where the press went down
  UiBox box;           // the handler's widget as placed now
  bool inside = false; // position lies inside box
};

class PointerHandler {
public:
  virtual ~PointerHandler() = default;
  virtual void pointerDown(const PointerEventData&) {}
  virtual void pointerDrag(const PointerEventData&) {}
  virtual void pointerUp(const PointerEventData&) {}
};

}  // namespace rb
