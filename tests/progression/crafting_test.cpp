// Crafting: costs against the stock (labels, colours, the armed control), paying and making a
// resource or a weapon with rolled fields, the three wrapping pages, and the refresh after
// resources arrive from elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/Random.h"
#include "progression/Spin.h"
#include "progression/craftItem.h"
#include "progression/fixtures/ProgressionScene.h"
#include "progression/mainCraftSystem.h"

namespace rb::test {
namespace {

// Builds the JSON for one recipe object. The fields come in by value, so adding the component type
// here leaves the caller's table untouched. A cost key the caller omits is simply not written, and
// the tests count that as a cost of zero.
json recipe(const std::string& name, Vec2 at, json fields) {
  json r = control(name, at, "CraftItem");
  fields["type"] = "craftItem";
  r["components"].push_back(fields);
  return r;
}

class Crafting : public ProgressionTest {
protected:
  // Recipes become children of _CraftView, so they move with it when the page changes. The single
  // frame after the load lets the components set themselves up, and callers can check labels and
  // tags straight after this returns. Stock has to be in the profile before the call, because
  // nothing here refreshes the screen later.
  void loadScreen(std::vector<json> recipes) {
    std::vector<json> objects = {
        {{"name", "200.Craft"}, {"components", {{{"type", "mainCraftSystem"}}}}},
        {{"name", "_CraftView"}, {"children", recipes}},
        {{"name", "selectCraft"}},
        {{"name", "Menu"}, {"components", {{{"type", "Menu"}}}}},
        control("b_craftItem", {0, -5}),
        control("b_craftListR", {5, -5}),
        control("b_craftListL", {-5, -5}),
        text("t_craftListNum"),
        text("CoinText"),
        text("DiamondText"),
        sound("s_click"),
        sound("s_blacksmith")};
    for (const char* l : {"t_wood", "t_iron", "t_rock", "t_powder", "t_lava", "t_diamond", "t_goldNeed", "t_gemNeed"})
      objects.push_back(text(l));
    load(objects);
    frames(1);
  }
  craftItem* item(const std::string& name) const { return on<craftItem>(name); }
};

struct CostCase {
  const char* what;
  json costs;
  // Stock put in the profile before the screen loads. The woodLabel below is the expected "stock /
  // cost" text, so 29 wood against a cost of 30 reads "29 / 30".
  int stockWood, stockLava, gold, gem;
  bool canCreate;
  const char* woodLabel;
  bool woodRed, lavaRed, goldRed, gemRed;
};

TEST_F(Crafting, CostsAgainstTheStockColourTheLabelsAndArmTheControl) {
  // The rows sit on the boundary: 30 wood for a cost of 30 is enough, 29 is not. The later rows
  // make one kind short at a time, so a single red label must match the kind that blocks the
  // craft.
  const CostCase cases[] = {
      {"stock equal to every cost", {{"wood", 30}, {"lava", 5}, {"gold", 500}, {"gem", 2}}, 30, 5, 500, 2, true, "30 / 30",
       false, false, false, false},
      {"one wood short", {{"wood", 30}, {"lava", 5}, {"gold", 500}, {"gem", 2}}, 29, 5, 500, 2, false, "29 / 30", true,
       false, false, false},
      {"zero costs with nothing in stock", json::object(), 0, 0, 0, 0, true, "0 / 0", false, false, false, false},
      {"gold short alone", {{"gold", 500}}, 0, 0, 499, 0, false, "0 / 0", false, false, true, false},
      {"gems short alone", {{"gem", 3}}, 0, 0, 0, 2, false, "0 / 0", false, false, false, true},
      {"lava short with plenty of wood", {{"wood", 1}, {"lava", 5}}, 100, 4, 0, 0, false, "100 / 1", false, true, false,
       false},
  };
  for (const CostCase& c : cases) {
    SCOPED_TRACE(c.what);
    // All four balances are written for each row, since the profile keeps what the previous row
    // left. The gem row, for example, needs gold back at 0 after the 499 before it.
    setPref("wood", c.stockWood);
    setPref("lava", c.stockLava);
    setPref("gold", c.gold);
    setPref("gem", c.gem);
    json fields = c.costs;
    // Selects this recipe on load, so the costs show without a tap.
    fields["targetFirst"] = true;
    fields["identificator"] = "7";
    loadScreen({recipe("Recipe", {0, 0}, fields)});
    EXPECT_EQ(item("Recipe")->canCreate, c.canCreate);
    EXPECT_EQ(textOf("t_wood"), c.woodLabel);
    EXPECT_EQ(labelColour("t_wood"), c.woodRed ? Color::red() : Color::green());
    EXPECT_EQ(labelColour("t_lava"), c.lavaRed ? Color::red() : Color::green());
    EXPECT_EQ(labelColour("t_goldNeed"), c.goldRed ? Color::red() : Color::green());
    EXPECT_EQ(labelColour("t_gemNeed"), c.gemRed ? Color::red() : Color::green());
    EXPECT_EQ(labelColour("t_iron"), Color::green()) << "a zero cost is never red";
    // The same affordability result must reach both the tag, which decides whether a tap acts, and
    // the tint, which the player sees.
    EXPECT_EQ(tagOf("b_craftItem"), c.canCreate ? "Button" : "Untagged");
    EXPECT_EQ(tintOf("b_craftItem"), c.canCreate ? Color::green() : Color::grey());
  }
}

// Every stock equals its cost, so each balance must land exactly on 0 and the same recipe is then
// unaffordable. That lets one test cover paying, the refresh after paying and the refusal of a
// second craft.
TEST_F(Crafting, CraftingAResourceAtExactlyTheStockPaysEverythingAndAddsOne) {
  setPref("wood", 40);
  setPref("diamond", 3);
  setPref("gold", 2000);
  setPref("gem", 5);
  loadScreen({recipe("RuneRecipe", {0, 0},
                     {{"targetFirst", true}, {"itsResource", true}, {"identificator", "fireRune"}, {"wood", 40},
                      {"diamond", 3}, {"gold", 2000}, {"gem", 5}})});
  // The selection marker moves onto the recipe chosen by targetFirst.
  EXPECT_EQ(find("selectCraft")->position(), find("RuneRecipe")->position());
  EXPECT_EQ(textOf("CoinText"), "2000");
  tap("b_craftItem");
  // With itsResource set, the identificator is the profile key that grows by one. The key was not
  // set before, so it goes from 0 to 1.
  EXPECT_EQ(pref("fireRune"), 1);
  EXPECT_EQ(pref("wood"), 0);
  EXPECT_EQ(pref("diamond"), 0);
  EXPECT_EQ(pref("gold"), 0);
  EXPECT_EQ(pref("gem"), 0);
  EXPECT_EQ(profile::getText("items"), "") << "a resource makes no inventory entry";
  EXPECT_EQ(textOf("t_wood"), "0 / 40");
  EXPECT_EQ(labelColour("t_wood"), Color::red());
  EXPECT_EQ(tagOf("b_craftItem"), "Untagged") << "disarmed once the next craft is short";
  EXPECT_EQ(textOf("CoinText"), "0") << "gold and gems go through the menu, which shows the new balances";
  EXPECT_EQ(textOf("DiamondText"), "0");

  tap("b_craftItem");
  EXPECT_EQ(pref("fireRune"), 1) << "an untagged control does nothing";
  EXPECT_EQ(pref("gold"), 0);
}

// Item 1 already exists, so the new weapon must take number 2: lastItem goes from 1 to 2, the list
// from "1" to "1;2", and the record is stored under the key "2".
TEST_F(Crafting, AWeaponRecipeIssuesOneItemWithARolledCraftedRecord) {
  setPref("iron", 10);
  profile::setText("items", "1");
  setPref("lastItem", 1);
  // Blade costs 5 of the 10 iron but is not selected first; Other is, and needs 99. The tap on
  // Blade therefore has to change both the selection and the state of the craft control.
  loadScreen({recipe("Blade", {-3, 0}, {{"identificator", "16"}, {"iron", 5}}),
              recipe("Other", {3, 0}, {{"targetFirst", true}, {"identificator", "2"}, {"iron", 99}})});
  EXPECT_EQ(tagOf("b_craftItem"), "Untagged") << "the first-selected recipe is not affordable";
  tap("Blade");
  EXPECT_EQ(on<mainCraftSystem>("200.Craft")->selectedItemCraft.get(), find("Blade"));
  EXPECT_EQ(textOf("t_iron"), "10 / 5");
  tap("b_craftItem");
  EXPECT_EQ(pref("iron"), 5);
  EXPECT_EQ(profile::getText("items"), "1;2");
  EXPECT_EQ(pref("lastItem"), 2);
  const std::string record = profile::getText("2");
  EXPECT_EQ(record.rfind("16;crafted;", 0), 0u) << record;
  // Eight separators make nine fields, the same count the range test below splits out.
  EXPECT_EQ(std::count(record.begin(), record.end(), ';'), 8) << record;
  EXPECT_EQ(pref("weapon"), 0) << "a crafted weapon is not equipped";
}

// Checks the smallest and largest value seen, so a range that is too narrow fails as well as one
// that is too wide. The widest, field 5, has 100 values; with even draws, 4000 records make
// missing an end practically impossible.
TEST_F(Crafting, RolledFieldsStayInTheirRangesAndReachBothEnds) {
  struct Range {
    int field, lo, hi;  // [lo, hi)
  };
  const Range ranges[] = {{2, 2, 12}, {3, -5, 21}, {4, 0, 11}, {5, 10, 110}, {6, 0, 11}, {8, 0, 10}};
  // Values seen per field index. A set is ordered, so its first and last elements are the minimum
  // and maximum.
  std::map<int, std::set<int>> seen;
  for (int i = 0; i < 4000; ++i) {
    const std::string record = craftItem::rollCraftedRecord("21");
    // Starts with one empty field and opens another at each separator, so empty fields are kept
    // and the count is always separators plus one.
    std::vector<std::string> f(1);
    for (char ch : record) {
      if (ch == ';') f.emplace_back();
      else f.back().push_back(ch);
    }
    ASSERT_EQ(f.size(), 9u) << record;
    ASSERT_EQ(f[0], "21");
    ASSERT_EQ(f[1], "crafted");
    ASSERT_EQ(f[7], "0") << "the drag bonus of a crafted weapon is 0";
    for (const Range& r : ranges) seen[r.field].insert(std::stoi(f[r.field]));
  }
  for (const Range& r : ranges) {
    SCOPED_TRACE(r.field);
    EXPECT_EQ(*seen[r.field].begin(), r.lo);
    EXPECT_EQ(*seen[r.field].rbegin(), r.hi - 1);
  }
}

// The steps run on one loaded screen and each starts from the page the last one left. Left from
// page 0 wraps to 2, and right from page 2 wraps to 0. The label is the page plus one, and the
// view shifts 20 units a page, so page 2 puts it at x 40.
TEST_F(Crafting, ThreePagesWrapInBothDirections) {
  loadScreen({recipe("R", {0, 0}, {{"targetFirst", true}, {"identificator", "1"}})});
  struct Step {
    const char* control;
    int page;
    const char* label;
  };
  EXPECT_EQ(textOf("t_craftListNum"), "1 / 3");
  const Step steps[] = {{"b_craftListL", 2, "3 / 3"}, {"b_craftListL", 1, "2 / 3"}, {"b_craftListR", 2, "3 / 3"},
                        {"b_craftListR", 0, "1 / 3"}, {"b_craftListR", 1, "2 / 3"}};
  for (const Step& s : steps) {
    tap(s.control);
    EXPECT_EQ(on<mainCraftSystem>("200.Craft")->page(), s.page) << s.control;
    EXPECT_EQ(textOf("t_craftListNum"), s.label);
    EXPECT_FLOAT_EQ(find("_CraftView")->localPosition().x, 20.0f * s.page);
  }
}

TEST_F(Crafting, ABadRecipeTakesNothing) {
  // Wood exactly covers the cost, so a shortage cannot be what stops the craft. The recipe is not
  // a resource and "sword" is not a number, and that must be found before anything is paid.
  setPref("wood", 10);
  loadScreen({recipe("Broken", {0, 0}, {{"targetFirst", true}, {"identificator", "sword"}, {"wood", 10}})});
  tap("b_craftItem");
  EXPECT_EQ(pref("wood"), 10);
  EXPECT_EQ(profile::getText("items"), "");
  EXPECT_EQ(logged("names no catalogue index").size(), 1u);
}

TEST_F(Crafting, AnOpenScreenShowsResourcesFromTheWheelWithoutATap) {
  setPref("gold", 0);
  loadScreen({recipe("R", {0, 0}, {{"targetFirst", true}, {"identificator", "3"}, {"rock", 50}, {"powder", 50}})});
  ASSERT_EQ(tagOf("b_craftItem"), "Untagged");
  // Writing to the profile does not touch the open screen, so the control can become armed only
  // through the refresh that follows the prize.
  setPref("rock", 50);
  setPref("powder", 50);
  // The wheel's end of spin pays and asks the screen to refresh; any non-scroll prize does.
  engine_.createObject("400.Ruletka")->addComponent<Spin>();
  frames(1);
  // Calls the prize step directly, which skips the turning time.
  on<Spin>("400.Ruletka")->SelectPrize();
  ASSERT_NE(on<Spin>("400.Ruletka")->lastPrize(), 0) << "this seed draws a resource or gold, which refresh";
  // Compares from the slash on, because the prize may itself be rock and the stock shown would
  // then be 100 instead of 50.
  EXPECT_EQ(textOf("t_rock").substr(textOf("t_rock").find('/')), "/ 50");
  EXPECT_EQ(labelColour("t_rock"), Color::green());
  EXPECT_EQ(tagOf("b_craftItem"), "Button");
}

}  // namespace
}  // namespace rb::test
