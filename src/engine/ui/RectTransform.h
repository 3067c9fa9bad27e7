#pragma once
// Where a widget sits inside its parent's rectangle, in reference pixels (Canvas).
// Anchors and pivot are fractions of the parent with y up: anchor (0, 0) is the parent's
// bottom-left corner, (1, 1) its top-right. The object's local position adds to
// anchoredPosition (y up) and its local scale scales the rectangle, children included, about
// the pivot; rotation is ignored. An object in a canvas without a RectTransform fills its
// parent.
#include "engine/core/Component.h"
#include "engine/ui/UiElement.h"

namespace rb {

class RectTransform : public Component {
  RB_COMPONENT(RectTransform)
public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};  // the size added to the anchors' span

  // The object's box inside its parent's box.
  static UiBox place(const GameObject& object, const UiBox& parent);
  UiBox placeIn(const UiBox& parent, Vec2 localOffset, Vec2 localScale) const;
};

}  // namespace rb
