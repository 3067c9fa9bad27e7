#pragma once
// A one-line text field. A press on it focuses it (a press anywhere else, or Return or
// Escape, ends the focus); while focused it takes typed text (SDL text input or the driver's
// "text") and Backspace. characterLimit counts characters (UTF-8 code points); 0 is none.
// Draws its text (or the placeholder) and a caret; a UIImage on the same object is its
// background. Text that arrives in the frame that brings the focus was typed before it
// and is not taken.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiElement.h"

namespace rb {

class InputField : public Component, public UiElement, public PointerHandler {
  RB_COMPONENT(InputField)
public:
  std::string text;
  std::string placeholder = "Enter text...";
  int characterLimit = 0;
  float fontSize = 30;    // reference pixels
  float padding = 16;     // reference pixels left and right of the text
  Color textColor{0.1f, 0.11f, 0.14f, 1};
  Color placeholderColor{0.1f, 0.11f, 0.14f, 0.45f};
  bool interactable = true;

  void SetText(std::string t);
  std::string GetText() const { return text; }
  void Focus();
  void Blur();
  bool IsFocused() const;

  // The field that has the focus, or null.
  static InputField* focused();
  static size_t characterCount(std::string_view utf8);
  // The text cut to at most `limit` characters (0: unchanged).
  static std::string limited(std::string_view utf8, int limit);

  void update() override;
  void onDisable() override;
  void drawUi(Renderer2D& renderer, const UiBox& box) override;
  bool blocksPointer() const override { return true; }
  void pointerDown(const PointerEventData& e) override;

private:
  void takeTypedText();

  int64_t focusFrame_ = -1;  // text of the frame that brought the focus was typed elsewhere
  int64_t takenFrame_ = -1;  // the frame whose text was last taken
};

}  // namespace rb
