#pragma once
// Routes presses to the interface. It installs itself on the Input module (which owns it and
// runs it at the end of its beginFrame, once the frame's pointers are known) as soon as a
// canvas is enabled. A pointer that goes
// down over a widget that blocks the pointer (an image or text with raycastTarget, a button,
// a joystick, a text field) is taken by the nearest handler at or above that widget; the
// handler then gets that press's drags and its release. Such a press is "captured": world
// tap handling skips it (Input::pointerOverUi()). A press that began on the world stays a
// world press wherever it moves.
#include <vector>

#include "engine/input/InterfaceLayer.h"
#include "engine/ui/Canvas.h"

namespace rb {

class EventSystem final : public InterfaceLayer {
public:
  // The running input module's, or null.
  static EventSystem* instance();
  // The running input module's, installed there if it has none yet; null without an input
  // module (or when another interface layer is installed).
  static EventSystem* attach();
  // The widget that took the current press: inside a handler call, that handler's object;
  // otherwise the primary pointer's press (or any press); null when no press is on a widget.
  // A press stays current through its release frame.
  static GameObject* currentWidget();
  // The primary pointer's press is on a widget.
  static bool pointerCaptured();
  // The topmost widget that blocks the pointer at a screen point, or null.
  static GameObject* widgetAt(Vec2 screenPoint);

  // Hands this frame's pointers to the widgets; true when the primary pointer's press is
  // the interface's (or, with no press, the pointer hovers over a blocking widget).
  bool routePointers(Input& input) override;
  std::optional<Vec2> widgetPoint(const GameObject& object) const override;
  const GameObject* textTarget() const override;

private:
  struct Press {
    int pointer = 0;
    Handle<Component> handler;
    Handle<GameObject> widget;
    Vec2 pressPosition;
    bool released = false;
  };

  void startPress(int pointer, Vec2 position);
  void continuePress(Press& press, Vec2 position, bool up);
  Press* findPress(int pointer);

  std::vector<Press> presses_;
  Handle<GameObject> calling_;
};

}  // namespace rb
