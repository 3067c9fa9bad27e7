#pragma once
// Pages side by side under one root, shown by moving the root: page i is in view when the
// root's local position is its position at creation plus i times `step` (pages 10 units
// apart along x, shown by moving the root left: step [-10, 0]). A change of page slides
// there over `slideSeconds` of unscaled time (0 jumps), so menus still move while the game
// is paused. Bound to buttons in scene data: NextPage, PreviousPage, ShowPage(i).
#include "engine/core/Component.h"

namespace rb {

class PageSlider : public Component {
  RB_COMPONENT(PageSlider)
public:
  Vec2 step{-100, 0};
  int pageCount = 0;  // pages there are; 0: no last page
  int page = 0;       // the page shown from the start
  float slideSeconds = 0.35f;

  // Clamped to the pages there are; answers the page it goes to.
  int ShowPage(int index);
  int NextPage() { return ShowPage(page + 1); }
  int PreviousPage() { return ShowPage(page - 1); }
  int CurrentPage() const { return page; }
  bool IsSliding() const { return sliding_; }

  // Where the root sits with page `index` in view.
  Vec2 positionOf(int index) const;

  void awake() override;
  void update() override;

private:
  void place(Vec2 at);

  Vec2 origin_;
  Vec2 from_;
  float elapsed_ = 0;
  bool sliding_ = false;
};

}  // namespace rb
