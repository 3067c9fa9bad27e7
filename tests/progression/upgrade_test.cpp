// Weapon upgrades: the cost per level, the field-wise sums of a record, the armed and greyed
// controls when runes or gold run short, rune and scroll upgrades through taps.
#include <gtest/gtest.h>

#include "progression/fixtures/ProgressionScene.h"
#include "progression/weaponUpgradePanel.h"

namespace rb::test {
namespace {

// Sets up the upgrade panel for one weapon. The item's name, such as "4", is also the profile key
// of its record, nine fields parted by semicolons with the level in the third. Tests store the
// record, runes and gold first, then call loadPanel, and from there work through taps or read the
// labels.
class Upgrades : public ProgressionTest {
protected:
  // The panel under "0.weapon" with its runes and controls; then "SetUpgradePanel" as the
  // menu sends it before the panel's first frame.
  void loadPanel(const std::string& item) {
    // The holder of the two upgrade controls starts at y = 999, out of reach of a tap; choosing a
    // rune brings it down to 0.
    json panel = {{"name", "upgradePanel"},
                  {"components", {{{"type", "weaponUpgradePanel"}}, {{"type", "SpriteRenderer"}, {"sprite", "panel"}}}},
                  {"children",
                   {control("rune_fire", {-6, 3}, "Rune"), control("rune_star", {-4, 3}, "Rune"),
                    control("rune_lightning", {-2, 3}, "Rune"), control("rune_sun", {0, 3}, "Rune"),
                    control("rune_water", {2, 3}, "Rune"), control("scroll_upgrade", {4, 3}, "Rune"),
                    control("b_close", {8, 5}, "Rune"),
                    {{"name", "runeSelectBg"}},
                    {{"name", "upgradeButtonPanel"},
                     {"position", {0, 999}},
                     {"children", {control("bb_upgrade", {-2, -4}), control("bb_upgradeScroll", {2, -4})}}},
                    control("bb_upgradeScrollIco", {6, -4}, "Untagged"),
                    {{"name", "weaponIconUpgrade"}, {"components", {{{"type", "SpriteRenderer"}}}}},
                    sound("s_upgradeWeapon")}}};
    // These labels share one spot, as the tests read just their text and colour.
    for (const char* l : {"t_fireRune", "t_starRune", "t_lightningRune", "t_sunRune", "t_waterRune", "t_scrollUpgrade",
                          "t_runeCost"})
      panel["children"].push_back(text(l, {0, 6}));
    load({{{"name", "0.weapon"}, {"children", {panel}}},
          {{"name", "Menu"}, {"components", {{{"type", "Menu"}}}}},
          {{"name", "Tile"}, {"tag", "Item"}, {"components", {{{"type", "SpriteRenderer"}, {"sprite", "weap_16"}}}}}});
    // The tile must bear the item's name before the message goes out, since the panel shows the
    // picture of the tile for that item.
    find("Tile")->name = item;
    find("upgradePanel")->sendMessage("SetUpgradePanel", Value(item));
    frames(1);
  }
  weaponUpgradePanel* panel() const { return on<weaponUpgradePanel>("upgradePanel"); }
};

// The rune cost is twice the level but at least 2, so levels 0 and 1 both cost 2 and level 11
// costs 22. The gold price is 1000 per rune.
TEST_F(Upgrades, CostFollowsTheLevel) {
  struct Case {
    int level, runes;
  };
  for (const Case c : {Case{0, 2}, Case{1, 2}, Case{2, 4}, Case{5, 10}, Case{11, 22}}) {
    SCOPED_TRACE(c.level);
    profile::setText("4", "16;0;" + std::to_string(c.level) + ";0;0;0;0;0;0");
    // One rune short of the price: at level 5 the label must read "9/10" in red. Star runes are
    // left unset, so their label is red as well.
    setPref("fireRune", c.runes - 1);
    loadPanel("4");
    EXPECT_EQ(panel()->runeReq, c.runes);
    EXPECT_EQ(textOf("t_runeCost"), std::to_string(c.runes * 1000));
    EXPECT_EQ(textOf("t_fireRune"), std::to_string(c.runes - 1) + "/" + std::to_string(c.runes));
    EXPECT_EQ(labelColour("t_fireRune"), Color::red());
    EXPECT_EQ(labelColour("t_starRune"), Color::red());
  }
  EXPECT_EQ(on<SpriteRenderer>("weaponIconUpgrade")->sprite, "weap_16") << "the tile's picture";
}

// The first two fields are carried over, which is why "crafted" may stand in the second, and the
// later ones are added as numbers: 10 + 2 gives 12, 0.5 + 5 gives 5.5, and 1.5 - 1.5 is written as
// a plain 0. A record with eight fields, or with a word in a numeric field, gives no sum.
TEST_F(Upgrades, IncrementsAddFieldByField) {
  struct Case {
    const char* record;
    const char* add;
    const char* expected;  // "" for a record that cannot take it
  };
  const Case cases[] = {
      {"3;0;0;0;0;0;0;0;0", "0;0;1;0;0;0;0;0;0", "3;0;1;0;0;0;0;0;0"},
      {"16;crafted;7;20;10;109;10;0;9", "0;0;1;0;2;0;0;0;0", "16;crafted;8;20;12;109;10;0;9"},
      {"5;0;2;0;0;0;0;0;0", "0;0;1;0;0;15;0;0;0", "5;0;3;0;0;15;0;0;0"},
      {"5;0;2;0;0;0;0;-5;1", "0;0;1;0;0;0;0;-5;1", "5;0;3;0;0;0;0;-10;2"},
      {"5;0;2;0.5;0;0;0;0;0", "0;0;0;5;1;0;0;0;0", "5;0;2;5.5;1;0;0;0;0"},
      {"5;0;2;1.5;0;0;0;0;0", "0;0;0;-1.5;0;0;0;0;0", "5;0;2;0;0;0;0;0;0"},
      {"5;0;2;0;0;0;0;0", "0;0;1;0;0;0;0;0;0", ""},
      {"5;0;two;0;0;0;0;0;0", "0;0;1;0;0;0;0;0;0", ""},
      {"5;0;2;0;0;0;0;x;0", "0;0;1;0;0;0;0;0;0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    const auto sum = weaponUpgradePanel::addStats(c.record, c.add);
    // An absent result becomes "", which is what the refused rows expect.
    EXPECT_EQ(sum.value_or(""), c.expected);
  }
}

// Two upgrades in a row use up the stock exactly. Level 2 costs 4 runes and 4000 gold, leaving 6
// and 6000; level 3 costs 6 and 6000, leaving nothing. A star rune adds 1 to the level and 2 to
// the fifth field.
TEST_F(Upgrades, RuneUpgradePaysRaisesTheLevelAndRecomputesTheCost) {
  profile::setText("2", "16;crafted;2;0;0;0;0;0;0");
  setPref("starRune", 10);
  setPref("gold", 10000);
  loadPanel("2");
  EXPECT_EQ(tagOf("bb_upgrade"), "Untagged") << "inactive until a rune is chosen";
  tap("rune_star");
  EXPECT_FLOAT_EQ(find("upgradeButtonPanel")->localPosition().y, 0);
  EXPECT_EQ(find("runeSelectBg")->position(), find("rune_star")->position());
  EXPECT_EQ(panel()->curRunePrefName, "starRune");
  EXPECT_EQ(tagOf("bb_upgrade"), "Button");
  EXPECT_EQ(tintOf("bb_upgrade"), Color::green());
  EXPECT_EQ(labelColour("t_runeCost"), Color::white());

  tap("bb_upgrade");
  EXPECT_EQ(pref("gold"), 6000);
  EXPECT_EQ(pref("starRune"), 6);
  EXPECT_EQ(profile::getText("2"), "16;crafted;3;0;2;0;0;0;0");
  EXPECT_EQ(panel()->runeReq, 6);
  EXPECT_EQ(textOf("t_starRune"), "6/6");
  EXPECT_EQ(tagOf("bb_upgrade"), "Button") << "6 runes and 6000 gold cover the next one";
  // The rune is not tapped again: the choice holds after an upgrade, and the new price applies to
  // it.
  tap("bb_upgrade");
  EXPECT_EQ(pref("gold"), 0);
  EXPECT_EQ(pref("starRune"), 0);
  EXPECT_EQ(profile::getText("2"), "16;crafted;4;0;4;0;0;0;0");
  // Level 4 would need 8 runes and 8000 gold, and both are at 0.
  EXPECT_EQ(tagOf("bb_upgrade"), "Untagged");
}

// At level 0 the price is 2 runes and 2000 gold. The control's tint answers to the runes and the
// cost label's colour to the gold, while the "Button" tag needs both. With 2 runes and 1999 gold
// the control therefore keeps its green but cannot be tapped.
TEST_F(Upgrades, ShortRunesOrShortGoldLeaveTheControlInactive) {
  struct Case {
    const char* what;
    int runes, gold;
    Color control;  // after the rune tap, from a green start
    Color cost;     // from a white start
  };
  const Case cases[] = {
      {"runes short, gold enough", 1, 2000, Color::grey(), Color::white()},
      {"runes enough, gold short", 2, 1999, Color::green(), Color::red()},
      {"both short", 0, 0, Color::grey(), Color::red()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    profile::setText("3", "9;0;0;0;0;0;0;0;0");
    setPref("sunRune", c.runes);
    setPref("gold", c.gold);
    loadPanel("3");
    // Both colours are set by hand before the tap, so that the checks tell what the tap changed
    // from what it left alone.
    on<SpriteRenderer>("bb_upgrade")->color = Color::green();
    on<TextMesh>("t_runeCost")->color = Color::white();
    tap("rune_sun");
    EXPECT_EQ(tagOf("bb_upgrade"), "Untagged");
    EXPECT_EQ(tintOf("bb_upgrade"), c.control);
    EXPECT_EQ(labelColour("t_runeCost"), c.cost);
  }
}

// A fire upgrade counts in its own pref, "f" plus the item's name, and leaves the record's other
// fields as they are. A water upgrade takes 5 from the eighth field and adds 1 to the ninth, so
// three of them give -15 and 3.
TEST_F(Upgrades, FireAndWaterUpgradesAddTheirExtras) {
  profile::setText("6", "12;0;0;0;0;0;0;0;0");
  setPref("fireRune", 2);
  setPref("waterRune", 100);
  setPref("gold", 1000000);
  loadPanel("6");
  tap("rune_fire");
  tap("bb_upgrade");
  EXPECT_EQ(pref("f6"), 1);
  EXPECT_EQ(profile::getText("6"), "12;0;1;0;0;0;0;0;0") << "only the level moves";
  // Choosing water replaces fire as the current rune, so f6 must still be 1 at the end. The fire
  // upgrade has already raised the level to 1, hence water prices of 2, 4 and 6 runes.
  tap("rune_water");
  for (int i = 0; i < 3; ++i) tap("bb_upgrade");
  EXPECT_EQ(profile::getText("6"), "12;0;4;0;0;0;0;-15;3") << "drag goes negative; the fight clamps it";
  EXPECT_EQ(pref("waterRune"), 100 - 2 - 4 - 6);
  EXPECT_EQ(pref("f6"), 1);
}

// The scroll adds 5 to the fourth field and 1 to the fifth and leaves the level at 3. The 700 gold
// would not cover a rune upgrade at this level, which costs 6000, so the purchase cannot have
// depended on gold.
TEST_F(Upgrades, TheScrollWorksWithoutARuneAndCostsOneScrollAndNoGold) {
  profile::setText("5", "20;0;3;0;0;0;0;0;0");
  setPref("scrollUpgrade", 1);
  setPref("gold", 700);
  loadPanel("5");
  EXPECT_EQ(tagOf("bb_upgradeScroll"), "Button") << "armed from the start";
  EXPECT_EQ(tintOf("bb_upgradeScrollIco"), Color(1, 0, 0.73f, 1));
  EXPECT_EQ(textOf("t_scrollUpgrade"), "1/1");
  // The scroll control sits on the hidden controls' holder; bring it into view for the tap.
  find("upgradeButtonPanel")->setLocalPosition({0, 0, 0});
  tap("bb_upgradeScroll");
  EXPECT_EQ(pref("scrollUpgrade"), 0);
  EXPECT_EQ(pref("gold"), 700);
  EXPECT_EQ(profile::getText("5"), "20;0;3;5;1;0;0;0;0");
  EXPECT_EQ(tagOf("bb_upgradeScroll"), "Untagged");
  EXPECT_EQ(tintOf("bb_upgradeScrollIco"), Color::grey());
  EXPECT_EQ(labelColour("t_scrollUpgrade"), Color::red());
}

// Runes, scrolls and gold are plentiful here, so the unreadable record is what keeps both controls
// inactive.
TEST_F(Upgrades, AnUnreadableRecordIsLeftAloneAndCannotBeUpgraded) {
  profile::setText("8", "broken");
  setPref("fireRune", 50);
  setPref("scrollUpgrade", 5);
  setPref("gold", 50000);
  loadPanel("8");
  tap("rune_fire");
  EXPECT_EQ(tagOf("bb_upgrade"), "Untagged");
  EXPECT_EQ(tagOf("bb_upgradeScroll"), "Untagged");
  EXPECT_EQ(profile::getText("8"), "broken");
  EXPECT_FALSE(logged("no readable weapon record").empty());
}

TEST_F(Upgrades, CloseRemovesThePanel) {
  profile::setText("2", "1;0;0;0;0;0;0;0;0");
  loadPanel("2");
  tap("b_close");
  EXPECT_EQ(find("upgradePanel"), nullptr);
}

}  // namespace
}  // namespace rb::test
