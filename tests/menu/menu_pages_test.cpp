// Pages by the menu root's x, sub-sections by their container's y, tab label colours, the
// red markers, the wheel's gem check, the sound switch, the name field, the social reward,
// the level-up price, Esc, and the press animation rule.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/input/Key.h"
#include "engine/ui/InputField.h"
#include "menu/menu_fixture.h"
#include "presentation/ButtonClickEffect.h"

namespace rb::test {
namespace {

// Walks through the menu's pages with taps and checks where things have moved, what was paid and
// what was stored. The pages lie side by side and the menu root's x brings one before the camera,
// while a page's sub-sections are stacked and chosen by their container's y; most navigation
// checks therefore compare those two numbers. A test writes the profile first, then loads the
// menu, then taps, or calls HitButton with an object of the right name when the real button is not
// needed.
class MenuPages : public MenuTest {
protected:
  // The sound test toggles the volume and expects the first tap to mute, so the volume has to
  // start at 1 whatever ran before.
  void SetUp() override {
    MenuTest::SetUp();
    audio().setMasterVolume(1);
  }
};

TEST_F(MenuPages, EachMainTabBringsItsPageIntoView) {
  returningPlayer();
  loadMenu();
  struct Case {
    const char* tab;
    float x;
    const char* visible;  // an object of that page
  };
  // The taps follow one another in a single session, so every tab is reached from the page before
  // it. The visible object matters as well as x: the root could stand at the right number with
  // nothing in front of the camera.
  const Case cases[] = {{"b_shop", -100, "shopSlot1"},   {"b_online", 100, "b_playMultiplayer"},
                        {"b_items", 200, "itemsView"},   {"b_info", 300, "b_insta"},
                        {"b_spinMenu", 400, "400.Ruletka"}, {"b_achievements", 500, "AchievementsPage"},
                        {"b_shopRew", -100, "shopSlot2"}, {"b_story", 0, "b_play"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    ASSERT_TRUE(tap(c.tab));
    EXPECT_EQ(rootX(), c.x);
    EXPECT_TRUE(inView(engine_.find(c.visible)));
  }
  // The last case left the menu on the story page, so the shop is opened again by the top bar's
  // button before the highlight is compared.
  tap("b_shopRew");
  EXPECT_EQ(engine_.find("bg_buttonMain")->position().xy(), engine_.find("b_shop")->position().xy())
      << "the top bar's shop button highlights the shop tab";
}

TEST_F(MenuPages, SubTabsMoveTheirContainerAndColourTheLabels) {
  returningPlayer();
  loadMenu();
  const Color selected{143 / 255.0f, 20 / 255.0f, 3 / 255.0f, 1};
  const Color other{77 / 255.0f, 76 / 255.0f, 76 / 255.0f, 1};
  struct Case {
    const char* page;
    const char* tab;
    const char* container;
    float y;
    std::vector<const char*> tabs;
  };
  const std::vector<const char*> itemTabs = {"b_weapons", "b_character", "b_craft", "b_skin"};
  const std::vector<const char*> shopTabs = {"b_offerDay", "b_chests", "b_resources", "b_other"};
  // The y 0 section comes last for both pages, so its tab has to bring the container back from 100
  // instead of finding it already in place.
  const Case cases[] = {
      {"b_items", "b_skin", "ItemMenus", 300, itemTabs},      {"b_items", "b_craft", "ItemMenus", 200, itemTabs},
      {"b_items", "b_character", "ItemMenus", 100, itemTabs}, {"b_items", "b_weapons", "ItemMenus", 0, itemTabs},
      {"b_shop", "b_other", "ShopMenu", 300, shopTabs},       {"b_shop", "b_resources", "ShopMenu", 200, shopTabs},
      {"b_shop", "b_chests", "ShopMenu", 100, shopTabs},      {"b_shop", "b_offerDay", "ShopMenu", 0, shopTabs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    // The sub-tab is on screen only once its page is open.
    tap(c.page);
    ASSERT_TRUE(tap(c.tab));
    EXPECT_EQ(engine_.find(c.container)->localPosition().y, c.y);
    for (const char* t : c.tabs)
      EXPECT_TRUE(sameColour(colour(engine_.find(t)->child(0)), t == std::string(c.tab) ? selected : other)) << t;
    // The two pages have a highlight object each. Wrapping one side in std::string compares the
    // text, not the pointers.
    EXPECT_EQ(engine_.find(c.container == std::string("ItemMenus") ? "itemButtonSelect" : "shopButtonSelect")->position().xy(),
              engine_.find(c.tab)->position().xy());
  }
  for (const char* t : itemTabs) EXPECT_EQ(engine_.find(t)->getComponent<ButtonClickEffect>(), nullptr) << "no press animation on " << t;
  EXPECT_NE(engine_.find("b_offerDay")->getComponent<ButtonClickEffect>(), nullptr) << "other buttons get it";
}

TEST_F(MenuPages, TheWheelSpinNeedsTwelveGemsElseOpensTheShopsResources) {
  struct Case {
    int gems, gemsAfter;
    float rootX, shopY;
  };
  // With 11 gems, one short, nothing is spent and the shop opens at x -100 with its resources at y
  // 200. With 12, exactly the price, the balance drops to 0 and the page stays.
  const Case cases[] = {{11, 11, -100, 200}, {12, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gems);
    returningPlayer({{"gem", c.gems}});
    loadMenu();
    // HitButton goes by the object's name, so a bare object called b_spin is enough.
    GameObject* spin = engine_.createObject("b_spin");
    menu()->HitButton(spin);
    EXPECT_EQ(store_.getInt("gem"), c.gemsAfter);
    EXPECT_EQ(text("DiamondText"), std::to_string(c.gemsAfter));
    EXPECT_EQ(rootX(), c.rootX);
    EXPECT_EQ(engine_.find("ShopMenu")->localPosition().y, c.shopY);
  }
}

TEST_F(MenuPages, TheSoundSwitchTogglesTheVolumeAndItsLook) {
  returningPlayer();
  loadMenu();
  tap("b_sound");
  EXPECT_EQ(audio().masterVolume(), 0);
  EXPECT_TRUE(sameColour(colour("b_sound"), {1, 1, 1, 0.6f}));
  tap("b_sound");
  EXPECT_EQ(audio().masterVolume(), 1);
  EXPECT_TRUE(sameColour(colour("b_sound"), {1, 1, 1, 1}));
}

TEST_F(MenuPages, TheNameFieldStoresEditsButNotAnEmptyField) {
  returningPlayer({}, {{"Name", "Player 4000"}});
  loadMenu();
  auto* field = engine_.find("InputField")->getComponent<InputField>();
  EXPECT_EQ(field->text, "Player 4000");
  // An emptied field gets two frames to show that it does not overwrite the stored name.
  field->SetText("");
  frames(2);
  EXPECT_EQ(store_.getString("Name"), "Player 4000");
  field->SetText("Brawler");
  frames(1);
  EXPECT_EQ(store_.getString("Name"), "Brawler");
}

// The timer starts at 1 and pays when it passes 3: two seconds after the tap.
TEST_F(MenuPages, TheSocialButtonPaysOnceTwoSecondsLater) {
  returningPlayer({{"gold", 100}, {"gem", 1}});
  platform().settings.set("url.social", "not an address");  // nothing is opened in a test
  loadMenu();
  tap("b_info");
  ASSERT_TRUE(tap("b_insta"));
  frames(1);
  // The button goes and the key is stored straight after the tap, well before the reward is paid.
  EXPECT_EQ(engine_.find("b_insta"), nullptr);
  EXPECT_EQ(store_.getInt("instag"), 1);
  frames(110, 1 / 60.0f);  // 1.9 s after the tap
  EXPECT_EQ(store_.getInt("gold"), 100);
  // These bring the 60ths to 122, about 2.03 s, which passes the limit. The reward is 3000 gold
  // and 40 gems on top of the starting 100 and 1.
  frames(12, 1 / 60.0f);
  EXPECT_EQ(store_.getInt("gold"), 3100);
  EXPECT_EQ(store_.getInt("gem"), 41);
  frames(300, 1 / 60.0f);
  EXPECT_EQ(store_.getInt("gold"), 3100) << "never again";
}

TEST_F(MenuPages, ThePrivacyButtonOpensThePolicy) {
  returningPlayer();
  std::vector<std::string> opened;
  platform().settings.set("url.privacy", "https://example.org/privacy");
  // The opener notes the address and reports success through the comma expression, so no browser
  // starts.
  platform().device.setUrlOpener([&](const std::string& url) { return opened.push_back(url), true; });
  loadMenu();
  tap("b_info");
  ASSERT_TRUE(tap("b_privacy"));
  // Detached before the test ends, because the lambda refers to the local vector.
  platform().device.setUrlOpener(nullptr);
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/privacy"});
}

TEST_F(MenuPages, MarkersFollowTheirKeys) {
  returningPlayer({{"HaveNewWeap", 1}, {"showOnline", 1}});
  loadMenu();
  EXPECT_EQ(engine_.find("redMarkerItems")->localPosition(), (Vec3{2.71f, 2.16f, 0}));
  ASSERT_NE(engine_.find("redMarkerOnline"), nullptr);
  tap("b_items");
  // The two markers are hidden in different ways: this one is moved to y 999 and can still be
  // found, while the online one is no longer found at all. Opening the page also clears its key,
  // so the marker does not return.
  EXPECT_EQ(engine_.find("redMarkerItems")->localPosition(), (Vec3{2.71f, 999, 0}));
  EXPECT_EQ(store_.getInt("HaveNewWeap"), 0);
  tap("b_online");
  frames(1);
  EXPECT_EQ(engine_.find("redMarkerOnline"), nullptr);
  EXPECT_EQ(store_.getInt("showOnline"), 0);
}

TEST_F(MenuPages, AfterAnOnlineFightTheMenuOpensOnTheOnlinePage) {
  for (int mode : {1, 2}) {
    returningPlayer({{"gameModes", mode}});
    loadMenu();
    // Mode 2 opens the online page at x 100; mode 1 stays on the story page at 0.
    EXPECT_EQ(rootX(), mode == 2 ? 100 : 0) << mode;
  }
}

TEST_F(MenuPages, TheLevelUpCostsThirtyPlusTwicetheLevel) {
  returningPlayer({{"charLevel", 5}, {"gem", 50}});
  loadMenu();
  menu()->HitButton(engine_.createObject("b_skillLevelUp"));
  // At level 5 the price is 30 + 2 x 5 = 40, which leaves 10 of the 50 gems.
  EXPECT_EQ(store_.getInt("gem"), 10);
}

TEST_F(MenuPages, EscClosesTheSubSectionThenThePageThenAsksToQuit) {
  returningPlayer();
  loadMenu();
  tap("b_items");
  tap("b_skin");
  // The key is held for one frame and released for the next, so that each call counts as a new
  // press.
  auto esc = [&] {
    input_->setKey(Key::Escape, true);
    frames(1);
    input_->setKey(Key::Escape, false);
    frames(1);
  };
  // The first press moves just the container, from 300 back to 0; the root stays at 200, still on
  // the items page. The second press takes the root to 0, and the third has nothing left to close
  // and brings up the quit panel.
  esc();
  EXPECT_EQ(engine_.find("ItemMenus")->localPosition().y, 0);
  EXPECT_EQ(rootX(), 200);
  esc();
  EXPECT_EQ(rootX(), 0);
  esc();
  ASSERT_NE(engine_.find("QuitPanel(Clone)"), nullptr);
  EXPECT_TRUE(inView(engine_.find("QuitPanel(Clone)")));
  ASSERT_TRUE(tap("QuitPanel(Clone)/b_quitNo"));
  frames(1);
  EXPECT_EQ(engine_.find("QuitPanel(Clone)"), nullptr);
}

}  // namespace
}  // namespace rb::test
