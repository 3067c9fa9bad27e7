#pragma once
// What the input asks of the interface layer (the widgets) without knowing it: the
// interface implements this and installs itself on the Input module, which then hands it
// every frame's pointers before any game code reads them.
#include <optional>

#include "engine/core/Math.h"

namespace rb {

class GameObject;
class Input;

class InterfaceLayer {
public:
  virtual ~InterfaceLayer() = default;
  // Hands this frame's pointers to the widgets. Answers whether the primary pointer's press
  // was taken by a widget (with no press: whether the pointer hovers over one), so that
  // world tap handling skips it.
  virtual bool routePointers(Input& input) = 0;
  // Where a tap on the object lands when it is a widget (the centre of its box), in screen
  // pixels; nothing when it is not a widget.
  virtual std::optional<Vec2> widgetPoint(const GameObject& object) const = 0;
  // The object of the widget that takes typed text now, or null.
  virtual const GameObject* textTarget() const = 0;
};

}  // namespace rb
