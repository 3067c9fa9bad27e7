// The weapon inventory and shop: buying in the shop writes the next item, deleting the equipped
// item, equipping, the grid past 20 tiles, tier and crafted tints, the item view's texts, the
// daily offers.
#include <gtest/gtest.h>

#include "menu/itemShopWeapon.h"
#include "menu/menu_fixture.h"
#include "profile/WeaponCollector.h"

namespace rb::test {
namespace {

// Prepares a saved profile, loads the real menu on it, taps shop and inventory buttons, and reads
// the outcome from the store, the tile grid, the tints and the texts. An item is a
// semicolon-separated record stored under its item number; "items" lists the owned numbers and
// "weapon" names the equipped one, so item numbers and catalogue indices must not be mixed up. The
// profile has to be written before loadMenu, which builds tiles and offers from it. A page's tab
// is tapped before the buttons on that page, because tap fails for a point off screen.
class MenuInventory : public MenuTest {
protected:
  // A returning player whose four shop offers are already rolled for today.
  void withOffers(int a, int b, int c, int d, std::map<std::string, int> ints = {}) {
    // weaponChange is the day of the last roll, and 14 is the day on the fixture's clock, so
    // loading keeps these four offers. insert leaves existing keys alone: a value the caller
    // already put in ints wins over the one here.
    ints.insert({{"weaponChange", 14}, {"weaponShop1", a}, {"weaponShop2", b}, {"weaponShop3", c}, {"weaponShop4", d}});
    returningPlayer(ints);
  }
  // Takes the item number, which is the tile's name, and not the catalogue index. The tier tint
  // sits on the tile's first child. The number must be in "items" when the menu loads, as the tile
  // is used without a null check.
  Color tileTint(const std::string& number) const {
    GameObject* tile = engine_.find("itemsView")->findChild(number);
    return colour(tile->child(0));
  }
};

TEST_F(MenuInventory, BuyingWeapon17WritesItem2AndKeepsTheEquippedWeapon) {
  withOffers(3, 17, 20, 30, {{"gem", 500}});
  loadMenu();
  tap("b_shop");
  // The price is read from the catalogue so the test holds when prices change. It must be above
  // zero, or the deduction below would prove nothing.
  const int price = on<WeaponCollector>("_WeaponCollector")->priceOf(17);
  ASSERT_GT(price, 0);
  EXPECT_EQ(text("Menu/ShopPage/ShopMenu/OffersSection/shopSlot2/weaponSlot/t_price"), std::to_string(price));
  ASSERT_TRUE(tap("Menu/ShopPage/ShopMenu/OffersSection/shopSlot2/weaponSlot/b_buyWeap"));
  frames(1);
  // lastItem was 1, so the new item gets number 2. Its record begins with the catalogue index, 17,
  // followed by zeros for a plain weapon.
  EXPECT_EQ(store_.getString("2"), "17;0;0;0;0;0;0;0;0");
  EXPECT_EQ(store_.getString("items"), "1;2");
  EXPECT_EQ(store_.getInt("lastItem"), 2);
  EXPECT_EQ(store_.getString("weapon"), "1");
  EXPECT_EQ(store_.getInt("gem"), 500 - price);
  EXPECT_EQ(text("DiamondText"), std::to_string(500 - price));
  EXPECT_EQ(engine_.find("Menu/ShopPage/ShopMenu/OffersSection/shopSlot2/weaponSlot"), nullptr) << "a bought offer leaves the shop";
  // 2.16 is the marker's visible height; hidden, it is parked at y 999.
  EXPECT_EQ(engine_.find("redMarkerItems")->localPosition().y, 2.16f);
  EXPECT_EQ(tiles("itemsView").size(), 2u);
}

TEST_F(MenuInventory, TooFewGemsOpenTheResourcesInsteadOfBuying) {
  withOffers(3, 17, 20, 30, {{"gem", 0}});
  loadMenu();
  tap("b_shop");
  ASSERT_TRUE(tap("Menu/ShopPage/ShopMenu/OffersSection/shopSlot4/weaponSlot/b_buyWeap"));
  EXPECT_EQ(store_.getString("items"), "1");
  // The shop's container at y 200 means the resources sub-section is showing.
  EXPECT_EQ(engine_.find("ShopMenu")->localPosition().y, 200);
  EXPECT_NE(engine_.find("Menu/ShopPage/ShopMenu/OffersSection/shopSlot4/weaponSlot"), nullptr);
}

TEST_F(MenuInventory, APriceShowsRedWhileThePlayerHasFewerGems) {
  const int weapons[] = {3, 17, 20, 30};
  withOffers(weapons[0], weapons[1], weapons[2], weapons[3]);
  loadMenu();
  const auto* catalogue = on<WeaponCollector>("_WeaponCollector");
  // Slots count from 0 here while the scene's objects count from 1, so slot 1 is shopSlot2, which
  // offers weapon 17.
  const auto price = [&](int slot) { return catalogue->priceOf(weapons[slot]); };
  const auto priceColour = [&](int slot) {
    return colour("Menu/ShopPage/ShopMenu/OffersSection/shopSlot" + std::to_string(slot + 1) + "/weaponSlot/t_price");
  };
  // With the highest of the four prices in hand no slot is too dear, so the colour read next is
  // the normal one.
  int most = 0;
  for (int slot = 0; slot < 4; ++slot) most = std::max(most, price(slot));
  store_.setInt("gem", most);
  frames(1);
  const Color own = priceColour(0);
  // Exactly one slot's price, then one gem short of it, then every price.
  for (const int gems : {price(1), price(1) - 1, most}) {
    // The balance is changed under a running menu: the colour has to follow within a frame,
    // without a reload.
    store_.setInt("gem", gems);
    frames(1);
    for (int slot = 0; slot < 4; ++slot) {
      SCOPED_TRACE("gems " + std::to_string(gems) + ", slot " + std::to_string(slot + 1));
      // Having exactly the price counts as enough. With price(1) gems slot 2 keeps its own colour,
      // and with one gem less it turns red.
      EXPECT_TRUE(sameColour(priceColour(slot), gems < price(slot) ? Color{1, 0, 0, 1} : own));
    }
  }
  EXPECT_TRUE(sameColour(own, {0.7f, 0.95f, 1, 1})) << "the scene's own colour while affordable";
}

TEST_F(MenuInventory, ShopSlotsAreTintedByTier) {
  // The indices sit on the tier borders: 14 is the last without a tint, 20 the last blue, 21 the
  // first magenta and 25 the first red.
  withOffers(14, 20, 21, 25);
  loadMenu();
  const Color none = colour("Menu/ShopPage/ShopMenu/OffersSection/shopSlot1/weaponSlot/bgWeapon");
  EXPECT_TRUE(sameColour(none, {1, 1, 1, 0.05f})) << "below 15: the scene's own colour";
  EXPECT_TRUE(sameColour(colour("Menu/ShopPage/ShopMenu/OffersSection/shopSlot2/weaponSlot/bgWeapon"), {0, 0.5f, 1, 0.3f}));
  EXPECT_TRUE(sameColour(colour("Menu/ShopPage/ShopMenu/OffersSection/shopSlot3/weaponSlot/bgWeapon"), {1, 0, 1, 0.3f}));
  EXPECT_TRUE(sameColour(colour("Menu/ShopPage/ShopMenu/OffersSection/shopSlot4/weaponSlot/bgWeapon"), {1, 0, 0, 0.3f}));
}

TEST_F(MenuInventory, ANewDayRerollsTheOffersWithinTheirRanges) {
  returningPlayer({{"weaponChange", 13}});
  loadMenu();
  const int n = on<WeaponCollector>("_WeaponCollector")->count();
  // The offers are random, so one roll could land in range by luck; forty make a wrong bound
  // likely to show. The clock stands still, and resetting weaponChange to 0 is what makes each
  // load a new day.
  for (int day = 0; day < 40; ++day) {
    store_.setInt("weaponChange", 0);
    loadMenu();
    EXPECT_EQ(store_.getInt("weaponChange"), 14);
    const int a = store_.getInt("weaponShop1"), b = store_.getInt("weaponShop2"), c = store_.getInt("weaponShop3"),
              d = store_.getInt("weaponShop4");
    // The upper bounds are exclusive. The first slot draws from 0 to 14, the second from 5 upwards
    // and the last two from 15 upwards, up to the end of the catalogue.
    EXPECT_TRUE(a >= 0 && a < 15) << a;
    EXPECT_TRUE(b >= 5 && b < n) << b;
    EXPECT_TRUE(c >= 15 && c < n) << c;
    EXPECT_TRUE(d >= 15 && d < n) << d;
  }
  // weaponChange is still 14 from the last pass, so this load has to leave the planted 7 alone.
  store_.setInt("weaponShop1", 7);
  loadMenu();
  EXPECT_EQ(store_.getInt("weaponShop1"), 7) << "the same day keeps its offers";
}

TEST_F(MenuInventory, InventoryTilesAreTintedByTierAndCraftedItemsByTheirOrigin) {
  returningPlayer({{"lastItem", 7}}, {{"items", "1;2;3;4;5;6;7"},
                                      {"2", "14;0;0;0;0;0;0;0;0"},
                                      {"3", "15;0;0;0;0;0;0;0;0"},
                                      {"4", "20;0;0;0;0;0;0;0;0"},
                                      {"5", "21;0;0;0;0;0;0;0;0"},
                                      {"6", "24;0;0;0;0;0;0;0;0"},
                                      {"7", "25;0;0;0;0;0;0;0;0"}});
  // Catalogue index 22 alone would give the magenta of 21 to 24. The "crafted" field must win over
  // the tier and make the tile orange.
  store_.setString("8", "22;crafted;5;3;2;40;1;0;7");
  store_.setString("items", "1;2;3;4;5;6;7;8");
  store_.setInt("lastItem", 8);
  loadMenu();
  // Item 2 has index 14, below the first tier, so its tile must keep whatever colour the prefab
  // has.
  const Color prefabGlow = engine_.prefab("MenuItemTile")->findChild("tierGlow")->getComponent<SpriteRenderer>()->color;
  struct Case {
    const char* item;
    Color tint;
  };
  const Case cases[] = {{"2", prefabGlow},         {"3", {0, 0.5f, 1, 0.3f}}, {"4", {0, 0.5f, 1, 0.3f}},
                        {"5", {1, 0, 1, 0.3f}},    {"6", {1, 0, 1, 0.3f}},    {"7", {1, 0, 0, 0.3f}},
                        {"8", {1, 0.5f, 0, 0.3f}}};
  for (const Case& c : cases) EXPECT_TRUE(sameColour(tileTint(c.item), c.tint)) << "item " << c.item;
}

TEST_F(MenuInventory, TheGridHoldsTwentyTilesInViewAndPutsTheRestOutOfView) {
  std::string list;
  for (int i = 1; i <= 22; ++i) {
    list += (i > 1 ? ";" : "") + std::to_string(i);
    // The remainder keeps the catalogue index between 0 and 9, so item 22 is stored as weapon 2
    // and the list can grow without running past the catalogue.
    store_.setString(std::to_string(i), std::to_string(i % 10) + ";0;0;0;0;0;0;0;0");
  }
  returningPlayer({{"lastItem", 22}}, {{"items", list}});
  loadMenu();
  tap("b_items");
  const std::vector<GameObject*> grid = tiles("itemsView");
  ASSERT_EQ(grid.size(), 22u);
  const Vec3 origin = engine_.find("itemsView")->position();
  // Five columns and rows 1.5 apart: index 4 is the end of the first row at x 6, index 5 starts
  // the second row, and index 19 is column 4 of the fourth row, near y -4.5. Indices 20 and 21
  // keep their column x, 0 and 1.5, but go to y -999.
  const Vec2 expected[] = {{0.001f, 0.001f}, {6.001f, 0.001f}, {0, -1.499f}, {6, -4.499f}, {0, -999}, {1.5f, -999}};
  const int index[] = {0, 4, 5, 19, 20, 21};
  for (int k = 0; k < 6; ++k) {
    // Measured from the grid's own position, because opening the page has moved the whole menu.
    const Vec3 local = grid[index[k]]->position() - origin;
    EXPECT_NEAR(local.x, expected[k].x, 1e-3) << "tile " << index[k] + 1;
    EXPECT_NEAR(local.y, expected[k].y, 1e-3) << "tile " << index[k] + 1;
    EXPECT_EQ(inView(grid[index[k]]), index[k] < 20) << "tile " << index[k] + 1;
  }
}

TEST_F(MenuInventory, SelectingEquippingAndDeletingTheEquippedItem) {
  returningPlayer({{"lastItem", 2}}, {{"items", "1;2"}, {"2", "17;0;0;0;0;0;0;0;0"}});
  loadMenu();
  tap("b_items");
  // The tag is what makes an object tappable, so taking "Button" away disables it; the grey tint
  // is just the look.
  EXPECT_EQ(engine_.find("b_delete")->tag, "Untagged") << "nothing picked, nothing to delete";
  EXPECT_TRUE(sameColour(colour("b_delete"), {0.5f, 0.5f, 0.5f, 1}));
  ASSERT_TRUE(tap("Menu/ItemsPage/ItemMenus/WeaponsSection/itemsView/2"));
  EXPECT_EQ(menu()->selectedItem, "2");
  EXPECT_TRUE(inView(engine_.find("b_equip")));
  EXPECT_EQ(engine_.find("b_delete")->tag, "Button") << "an item that is not equipped may be deleted";
  EXPECT_TRUE(sameColour(colour("b_delete"), {1, 0, 0, 1}));
  ASSERT_TRUE(tap("b_equip"));
  // What is stored is the item number 2, not the catalogue index 17.
  EXPECT_EQ(store_.getString("weapon"), "2");
  EXPECT_FALSE(inView(engine_.find("b_equip")));
  frames(1);
  EXPECT_EQ(engine_.find("weapSelect")->position().xy(), engine_.find("Menu/ItemsPage/ItemMenus/WeaponsSection/itemsView/2")->position().xy());

  // The delete button keeps the state it had when the tile was selected: the equipped item goes.
  ASSERT_TRUE(tap("b_delete"));
  frames(1);
  EXPECT_EQ(store_.getString("items"), "1");
  EXPECT_EQ(store_.getString("weapon"), "2") << "still names the deleted item";
  EXPECT_EQ(store_.getString("2"), "17;0;0;0;0;0;0;0;0") << "the record stays for the fight";
  EXPECT_EQ(store_.getInt("lastItem"), 2);
  EXPECT_FALSE(inView(engine_.find("weapSelect"))) << "no tile is marked as equipped";
  // The new weapon becomes item 3: lastItem is not lowered by a deletion, so number 2 is not used
  // again and its record is not overwritten.
  menu()->AddWeaponItem(5);
  frames(1);
  EXPECT_EQ(store_.getString("items"), "1;3");
  EXPECT_EQ(store_.getString("weapon"), "2") << "a later weapon is not equipped over it";

  ASSERT_TRUE(tap("Menu/ItemsPage/ItemMenus/WeaponsSection/itemsView/1"));
  tap("b_equip");
  // The tile is tapped again after equipping because selecting is what refreshes the delete
  // button.
  ASSERT_TRUE(tap("Menu/ItemsPage/ItemMenus/WeaponsSection/itemsView/1"));
  EXPECT_EQ(engine_.find("b_delete")->tag, "Untagged") << "the equipped item cannot be deleted";
  EXPECT_TRUE(sameColour(colour("b_delete"), {0.5f, 0.5f, 0.5f, 1}));
  tap("b_delete");
  EXPECT_EQ(store_.getString("items"), "1;3");
}

TEST_F(MenuInventory, CreatedItemsAreStoredUnchangedNeitherMarkedNorEquipped) {
  returningPlayer();
  // Must come after returningPlayer, which equips item 1, and before the menu loads.
  store_.setString("weapon", "");
  loadMenu();
  menu()->CreateWeaponItem("22;crafted;5;3;2;40;1;0;7");
  EXPECT_EQ(store_.getString("2"), "22;crafted;5;3;2;40;1;0;7");
  EXPECT_EQ(store_.getString("items"), "1;2");
  EXPECT_EQ(store_.getString("weapon"), "");
  EXPECT_EQ(engine_.find("redMarkerItems")->localPosition().y, 999);
  // The argument is a catalogue index, but the "3" expected in "weapon" is the item number that
  // follows 2; here the two happen to be equal.
  menu()->AddWeaponItem(3);
  EXPECT_EQ(store_.getString("weapon"), "3") << "added into an empty slot: equipped";
}

TEST_F(MenuInventory, TheItemViewShowsBaseStatsPlusTheItemsBonuses) {
  // The record reads level 7, then bonuses of 5, 3, 40, 2, 5 and 6. Damage is 10 + 5 = 15, crit 6
  // + 3 = 9, stun 0.8 + 40/100 = 1.2, disarm 4 + 2 = 6, drag 0.1 + 5/1000 = 0.105, and weight 0.8
  // x 10 + 6 = 14.
  returningPlayer({{"lastItem", 2}, {"f2", 2}}, {{"items", "1;2"}, {"2", "1;crafted;7;5;3;40;2;5;6"}});
  loadMenu();
  tap("b_items");
  ASSERT_TRUE(tap("Menu/ItemsPage/ItemMenus/WeaponsSection/itemsView/2"));
  // Catalogue entry 1 is the Iron Sword: damage 10, crit 6, stun 0.8, disarm 4, mass 0.8, drag 0.1.
  const std::pair<const char*, const char*> expected[] = {
      {"t_weapName", "Iron Sword"}, {"t_weaponLevel", "7"}, {"t_dmg", "15"},   {"t_crit", "9%"},
      {"t_stun", "x 1.2"},          {"t_disarm", "6%"},     {"t_fly", "0.105"}, {"t_weight", "14"},
      {"t_fireDmg", "10"},          {"t_lifeSteal", "0%"}};
  for (const auto& [name, value] : expected) EXPECT_EQ(text(name), value) << name;
  // Selecting an item swaps the help legend for the characteristics panel, so one must be in view
  // and the other out of it.
  EXPECT_TRUE(inView(engine_.find("itemsCharacteristics")));
  EXPECT_FALSE(inView(engine_.find("helpLegend")));
}

}  // namespace
}  // namespace rb::test
