#pragma once
// A label in the world (the game's "t_" objects): upright text centred vertically on its
// object, sized in world units and scaled with the object.
#include <string>

#include "engine/graphics/Drawable.h"

namespace rb {

enum class TextAlignment { Left, Center, Right };
constexpr int enumCount(TextAlignment) { return 3; }

class TextMesh : public Drawable {
  RB_COMPONENT_DERIVED(TextMesh, Drawable)
public:
  std::string text;
  Color color = Color::white();
  float size = 0.5f;  // character height in world units
  TextAlignment alignment = TextAlignment::Center;  // which end of the text sits at the object
  bool bold = false;
  float outlineWidth = 0;  // world units; 0 for none
  Color outlineColor = Color::black();
  float maxWidth = 0;  // world units, before the object's scale; longer text is drawn smaller to fit. 0: no limit

  void SetText(std::string value) { text = std::move(value); }
  // "#rrggbb" or "#rrggbbaa"; anything else is logged and ignored.
  void SetColor(std::string hex);
  // Red, green and blue from 0 to 1; alpha stays.
  void SetColorRgb(Vec3 rgb) { color = {rgb.x, rgb.y, rgb.z, color.a}; }

  void draw(Renderer2D& renderer) override;
};

}  // namespace rb
