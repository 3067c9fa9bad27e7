/*
 * Follows a press from down to up and runs the bindings if it ends as a click. The pressed flag is
 * set at the start, drags update only the inside flag, and the release decides; the tint is read
 * from both flags.
 */
#include "engine/ui/UIButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(UIButton) {
  t.field("interactable", &UIButton::interactable)
      .field("normalColor", &UIButton::normalColor)
      .field("pressedColor", &UIButton::pressedColor)
      .field("disabledColor", &UIButton::disabledColor)
      .field("onClick", &UIButton::onClick)
      .op("SetInteractable", &UIButton::SetInteractable)
      .op("Click", &UIButton::Click)
      .op("IsPressed", &UIButton::IsPressed);
}

int UIButton::Click() {
  int ran = 0;
  // A binding may change the list (a scene load, a copy); work from the list as it was.
  const std::vector<ButtonBinding> bindings = onClick;
  for (size_t i = 0; i < bindings.size(); ++i) {
    std::string error;
    if (invokeBinding(bindings[i], &error)) ++ran;
    else logLine("UIButton \"" + gameObject()->name + "\": binding " + std::to_string(i) + " (" +
                 bindings[i].component + "." + bindings[i].op + ") not run: " + error);
  }
  return ran;
}

Color UIButton::currentTint() const {
  if (!interactable) return disabledColor;
  // A held press dragged off the button shows the normal colour, and the pressed colour again when
  // it comes back.
  return pressed_ && inside_ ? pressedColor : normalColor;
}

void UIButton::pointerDown(const PointerEventData& e) {
  pressed_ = interactable;  // a press that began while disabled never clicks
  inside_ = e.inside;
}

void UIButton::pointerDrag(const PointerEventData& e) { inside_ = e.inside; }

void UIButton::pointerUp(const PointerEventData& e) {
  // interactable is tested again because it can change during the press. The flags are cleared
  // before Click, so bindings find the button no longer pressed.
  const bool click = pressed_ && e.inside && interactable;
  pressed_ = inside_ = false;
  if (click) Click();
}

// Forgets a press in progress, so its later release does not click.
void UIButton::onDisable() { pressed_ = inside_ = false; }

}  // namespace rb
