#pragma once
// A picture filling its widget's box: a sprite from the sprite library, or with no sprite a
// panel of the colour with rounded corners and an optional soft shadow. A UIButton on the
// same object tints it.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/UiElement.h"

namespace rb {

class UIImage : public Component, public UiElement {
  RB_COMPONENT(UIImage)
public:
  std::string sprite;  // empty: a plain panel
  Color color = Color::white();
  bool raycastTarget = true;
  bool preserveAspect = false;  // fit the sprite inside the box instead of stretching it
  float cornerRadius = 0;       // reference pixels, panels only
  bool shadow = false;          // panels only

  void SetSprite(std::string name) { sprite = std::move(name); }

  void drawUi(Renderer2D& renderer, const UiBox& box) override;
  bool blocksPointer() const override { return raycastTarget; }
};

}  // namespace rb
