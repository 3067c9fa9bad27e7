// The ad banner sits at the bottom centre over everything drawn in the world; the menu keeps a
// strip for it, so no button on any page lies under it, at 16:9 and at 19.5:9.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/Canvas.h"
#include "menu/menu_fixture.h"
#include "services/ads/AdNetworks.h"
#include "services/ads/AdsInitialization.h"

namespace rb::test {
namespace {

class MenuBanner : public MenuTest {
protected:
  void SetUp() override {
    MenuTest::SetUp();
    ads::reset();
    AdsInitialization::forget();
  }
  void TearDown() override {
    ads::reset();
    AdsInitialization::forget();
    MenuTest::TearDown();
  }
  // The screen rectangle of the banner's strip, once the banner has loaded. The networks run
  // from the ad configuration, which the start-up scene keeps; here the test runs them.
  bool bannerBox(UiBox* box) {
    for (int i = 0; i < 120; ++i) {
      GameObject* strip = engine_.find("Strip");
      if (strip && Canvas::boxOf(*strip, box)) return true;
      ads::tick(1 / 60.0f);
      frames(1);
    }
    return false;
  }
  // Every tappable button whose collider, on screen, overlaps the rectangle.
  std::string buttonsUnder(const ScreenRect& r) const {
    std::string under;
    const Camera* cam = Camera::main();
    for (GameObject* o : engine_.findWithTag("Button")) {
      const BoxCollider2D* c = o->getComponent<BoxCollider2D>();
      if (!c || !c->enabled()) continue;
      const Vec3 s = o->lossyScale();
      const Vec2 half{c->size.x * s.x / 2, c->size.y * s.y / 2};
      const Vec2 centre = o->position().xy() + c->offset;
      const Vec2 a = cam->worldToScreen(centre - half), b = cam->worldToScreen(centre + half);
      const float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
      const float top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
      if (left < r.x + r.width && right > r.x && top < r.y + r.height && bottom > r.y) under += " " + o->name;
    }
    return under;
  }
};

TEST_F(MenuBanner, NoMenuButtonLiesUnderTheBottomBanner) {
  const std::string pages[] = {"b_story", "b_shop", "b_online", "b_items", "b_info", "b_spinMenu", "b_achievements"};
  for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{2340, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Screen::setSize(w, h);
    returningPlayer({}, {{"StoryLevel", "12"}});  // the online page's controls are open too
    loadMenu();
    UiBox banner;
    ASSERT_TRUE(bannerBox(&banner)) << "the menu shows the banner";
    EXPECT_NEAR(banner.rect.y + banner.rect.height, h, 1) << "at the bottom";
    for (const std::string& page : pages) {
      SCOPED_TRACE(page);
      ASSERT_NE(engine_.find(page), nullptr);
      menu()->HitButton(engine_.find(page));
      frames(1);
      EXPECT_EQ(buttonsUnder(banner.rect), "");
    }
  }
}

}  // namespace
}  // namespace rb::test
