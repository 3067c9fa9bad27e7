#pragma once
// A label inside its widget's box. alignment is one of "TopLeft", "Top", "TopRight", "Left",
// "Center", "Right", "BottomLeft", "Bottom", "BottomRight"; sizes are reference pixels.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/UiElement.h"

namespace rb {

class UIText : public Component, public UiElement {
  RB_COMPONENT(UIText)
public:
  std::string text;
  float fontSize = 32;
  Color color = Color::white();
  std::string alignment = "Center";
  bool bold = true;
  float outlineWidth = 0;
  Color outlineColor = Color::black();
  bool raycastTarget = false;

  void SetText(std::string t) { text = std::move(t); }
  std::string GetText() const { return text; }

  // Where in the box the text's matching point sits: fractions of the box, y down.
  static bool alignmentFractions(std::string_view alignment, Vec2* out);

  void drawUi(Renderer2D& renderer, const UiBox& box) override;
  bool blocksPointer() const override { return raycastTarget; }

private:
  std::string reportedAlignment_;
};

}  // namespace rb
