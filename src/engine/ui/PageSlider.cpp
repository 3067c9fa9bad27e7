/*
 * Slides its object's local position to that of the chosen page. At awake it fixes the origin that
 * page positions are measured from and places the object at once; later ShowPage sets the target
 * and the starting point, and update moves the object until the time is up. Only x and y change, z
 * is kept.
 */
#include "engine/ui/PageSlider.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(PageSlider) {
  t.field("step", &PageSlider::step)
      .field("pageCount", &PageSlider::pageCount)
      .field("page", &PageSlider::page)
      .field("slideSeconds", &PageSlider::slideSeconds)
      .op("ShowPage", &PageSlider::ShowPage)
      .op("NextPage", &PageSlider::NextPage)
      .op("PreviousPage", &PageSlider::PreviousPage)
      .op("CurrentPage", &PageSlider::CurrentPage)
      .op("IsSliding", &PageSlider::IsSliding);
}

namespace {
// Fast at first and slow at the end: t = 0.5 gives 1 - 0.125 = 0.875 of the way.
float easeOutCubic(float t) {
  const float u = 1 - t;
  return 1 - u * u * u;
}
}  // namespace

void PageSlider::awake() {
  const Vec3 p = gameObject()->localPosition();
  origin_ = {p.x, p.y};
  page = std::max(page, 0);
  if (pageCount > 0) page = std::min(page, pageCount - 1);
  place(positionOf(page));
}

Vec2 PageSlider::positionOf(int index) const { return origin_ + step * static_cast<float>(index); }

int PageSlider::ShowPage(int index) {
  index = std::max(index, 0);
  if (pageCount > 0) index = std::min(index, pageCount - 1);
  if (index == page) return page;  // already there, or on its way
  page = index;
  const Vec3 p = gameObject()->localPosition();
  // Starts from where the object is now, not from the old page, so a change during a slide does
  // not jump.
  from_ = {p.x, p.y};
  elapsed_ = 0;
  // No slide starts with a zero or negative time, since update divides by slideSeconds.
  sliding_ = slideSeconds > 0;
  if (!sliding_) place(positionOf(page));
  return page;
}

void PageSlider::update() {
  if (!sliding_) return;
  elapsed_ += engine().time().unscaledDeltaTime();
  const float t = std::min(elapsed_ / slideSeconds, 1.0f);
  place(from_ + (positionOf(page) - from_) * easeOutCubic(t));
  if (t >= 1) sliding_ = false;
}

void PageSlider::place(Vec2 at) {
  GameObject& o = *gameObject();
  o.setLocalPosition({at.x, at.y, o.localPosition().z});
}

}  // namespace rb
