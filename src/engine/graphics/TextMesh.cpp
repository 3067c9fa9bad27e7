/*
 * Draws a text label in the world and exposes its settings to reflection. On each draw the
 * object's world transform turns the label's own sizes into world sizes, which are then reduced if
 * the text would exceed maxWidth.
 */
#include "engine/graphics/TextMesh.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/render/Color.h"
#include "engine/render/Renderer2D.h"

namespace rb {

RB_REGISTER(TextMesh) {
  t.field("text", &TextMesh::text)
      .field("color", &TextMesh::color)
      .field("size", &TextMesh::size)
      .field("alignment", &TextMesh::alignment)
      .field("bold", &TextMesh::bold)
      .field("outlineWidth", &TextMesh::outlineWidth)
      .field("outlineColor", &TextMesh::outlineColor)
      .field("maxWidth", &TextMesh::maxWidth)
      .op("SetText", &TextMesh::SetText)
      .op("SetColor", &TextMesh::SetColor)
      .op("SetColor", &TextMesh::SetColorRgb);
}

void TextMesh::SetColor(std::string hex) {
  if (const auto c = colorFromHex(hex)) color = *c;
  else logLine("TextMesh on " + gameObject()->name + ": SetColor expects \"#rrggbb(aa)\", got \"" + hex + "\"");
}

void TextMesh::draw(Renderer2D& renderer) {
  if (text.empty()) return;
  const Affine2 world = worldTransform2D();
  // Taken from the y axis alone: an unparented object scaled (3, 2) gives 2, and turning it
  // changes nothing.
  const float scale = world.yAxis.length();
  TextStyle style;
  style.size = size * scale;
  style.color = color;
  style.bold = bold;
  style.outlineWidth = outlineWidth * scale;
  style.outlineColor = outlineColor;
  style.hAlign = alignment == TextAlignment::Left    ? HAlign::Left
                 : alignment == TextAlignment::Right ? HAlign::Right
                                                     : HAlign::Center;
  style.vAlign = VAlign::Middle;
  if (maxWidth > 0) {
    const float ppu = renderer.view().pixelsPerUnit();
    // Text is measured at its pixel size, but the ratio has no unit and so applies to the world
    // sizes. With maxWidth 2, scale 1.5 and 100 pixels per unit, room is 300; text 400 wide is
    // multiplied by 0.75, outline included.
    TextStyle inPixels = style;
    inPixels.size *= ppu;
    inPixels.outlineWidth *= ppu;
    const float width = renderer.measureText(text, inPixels).x;
    const float room = maxWidth * scale * ppu;
    if (width > room) {
      style.size *= room / width;
      style.outlineWidth *= room / width;
    }
  }
  // Only the translation is passed on, so the text stays upright when the object turns.
  renderer.drawTextWorld(text, style, world.translation);
}

}  // namespace rb
