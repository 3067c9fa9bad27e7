#pragma once
// A pressable widget. A click is a press that went down on the button and is released
// inside it while the button is interactable; it runs every binding of onClick in order.
// A press on a button that is not interactable is still taken (nothing behind it sees it)
// but does nothing. Tints the UIImage on the same object.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/ButtonBinding.h"
#include "engine/ui/PointerHandler.h"

namespace rb {

class UIButton : public Component, public PointerHandler {
  RB_COMPONENT(UIButton)
public:
  bool interactable = true;
  Color normalColor = Color::white();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.5f, 0.5f, 0.5f, 1};
  std::vector<ButtonBinding> onClick;

  void SetInteractable(bool on) { interactable = on; }
  // Runs the bindings as a click would; a binding that cannot run is logged and skipped.
  // Returns how many ran.
  int Click();
  bool IsPressed() const { return pressed_; }

  Color currentTint() const;

  void pointerDown(const PointerEventData& e) override;
  void pointerDrag(const PointerEventData& e) override;
  void pointerUp(const PointerEventData& e) override;
  void onDisable() override;

private:
  bool pressed_ = false;
  bool inside_ = false;
};

}  // namespace rb
