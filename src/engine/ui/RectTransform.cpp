/*
 * Works out a widget's screen rectangle and its pixels per reference pixel from its parent's box.
 * The object's local position and scale go into placeIn, which finds the anchor span, adds
 * sizeDelta, locates the pivot and scales the rectangle about it. The returned unit includes the
 * local scale, so boxes placed inside this one inherit it.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(RectTransform) {
  t.field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("anchoredPosition", &RectTransform::anchoredPosition)
      .field("sizeDelta", &RectTransform::sizeDelta);
}

UiBox RectTransform::place(const GameObject& object, const UiBox& parent) {
  const RectTransform* rt = object.getComponent<RectTransform>();
  if (!rt) return parent;
  const Vec3 p = object.localPosition(), s = object.localScale();
  // A negative scale counts by its size only: -1 places the box just as 1 does.
  return rt->placeIn(parent, {p.x, p.y}, {std::fabs(s.x), std::fabs(s.y)});
}

UiBox RectTransform::placeIn(const UiBox& parent, Vec2 localOffset, Vec2 localScale) const {
  const ScreenRect& r = parent.rect;
  // Screen y runs down, layout y runs up: a fraction f of the height sits at bottom - f * h.
  const float bottom = r.y + r.height;
  const Vec2 lo{r.x + r.width * anchorMin.x, bottom - r.height * anchorMin.y};
  const Vec2 hi{r.x + r.width * anchorMax.x, bottom - r.height * anchorMax.y};
  const float w = (hi.x - lo.x) + sizeDelta.x * parent.unit.x;
  const float h = (lo.y - hi.y) + sizeDelta.y * parent.unit.y;
  const Vec2 offset = anchoredPosition + localOffset;
  const float px = lerp(lo.x, hi.x, pivot.x) + offset.x * parent.unit.x;
  const float py = lerp(lo.y, hi.y, pivot.y) - offset.y * parent.unit.y;
  const float sw = w * localScale.x, sh = h * localScale.y;
  UiBox box;
  // The pivot's y counts from the bottom, so the top edge lies (1 - pivot.y) of the height above
  // the pivot: 30 pixels for pivot y 0.25 and height 40.
  box.rect = {px - pivot.x * sw, py - (1.0f - pivot.y) * sh, sw, sh};
  box.unit = {parent.unit.x * localScale.x, parent.unit.y * localScale.y};
  return box;
}

}  // namespace rb
