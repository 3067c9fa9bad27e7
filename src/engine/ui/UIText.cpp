/*
 * Draws a label at the point of its box that the alignment name stands for. The name is turned
 * into fractions of the box, which choose both the drawing point and the side of the text that is
 * held there.
 */
#include "engine/ui/UIText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/render/Renderer2D.h"

namespace rb {

RB_REGISTER(UIText) {
  t.field("text", &UIText::text)
      .field("fontSize", &UIText::fontSize)
      .field("color", &UIText::color)
      .field("alignment", &UIText::alignment)
      .field("bold", &UIText::bold)
      .field("outlineWidth", &UIText::outlineWidth)
      .field("outlineColor", &UIText::outlineColor)
      .field("raycastTarget", &UIText::raycastTarget)
      .op("SetText", &UIText::SetText)
      .op("GetText", &UIText::GetText);
}

// Writes *out in both cases: an unknown name gives the centre and false. The match is exact, so
// "center" is unknown.
bool UIText::alignmentFractions(std::string_view a, Vec2* out) {
  struct Row {
    const char* name;
    Vec2 at;
  };
  static constexpr Row kRows[] = {{"TopLeft", {0, 0}},      {"Top", {0.5f, 0}},      {"TopRight", {1, 0}},
                                  {"Left", {0, 0.5f}},      {"Center", {0.5f, 0.5f}}, {"Right", {1, 0.5f}},
                                  {"BottomLeft", {0, 1}},   {"Bottom", {0.5f, 1}},   {"BottomRight", {1, 1}}};
  for (const Row& r : kRows)
    if (a == r.name) {
      *out = r.at;
      return true;
    }
  *out = {0.5f, 0.5f};
  return false;
}

void UIText::drawUi(Renderer2D& renderer, const UiBox& box) {
  if (text.empty() || color.a <= 0) return;
  Vec2 at;
  // The lookup must come first in the test because it fills at. Remembering the reported name
  // keeps a bad one from being logged at every draw; a different bad name is logged again.
  if (!alignmentFractions(alignment, &at) && reportedAlignment_ != alignment) {
    reportedAlignment_ = alignment;
    logLine("UIText on \"" + gameObject()->name + "\": unknown alignment \"" + alignment + "\", centred");
  }
  TextStyle style;
  style.size = fontSize * box.unit.y;
  style.color = color;
  style.bold = bold;
  style.outlineWidth = outlineWidth * box.minUnit();
  style.outlineColor = outlineColor;
  // Exact float comparison works because the fractions are the literals 0, 0.5 and 1. For "Right"
  // in a box 200 wide at x = 100, the text is right-aligned at x = 300.
  style.hAlign = at.x == 0 ? HAlign::Left : at.x == 1 ? HAlign::Right : HAlign::Center;
  style.vAlign = at.y == 0 ? VAlign::Top : at.y == 1 ? VAlign::Bottom : VAlign::Middle;
  renderer.drawText(text, style, {box.rect.x + box.rect.width * at.x, box.rect.y + box.rect.height * at.y});
}

}  // namespace rb
