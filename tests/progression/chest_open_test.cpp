// Chests: every type with its default and given amounts, the weapon ranges of the weapon
// types, payment exactly once after 1.5 s, the plain item record added without the menu, and
// SetAmount that only fills an empty amount.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fight/fixtures/FightScene.h"
#include "progression/ChestAnimOpen.h"

namespace rb::test {
namespace {

// Opens chests from the game's template and reads the payment back from the store. The helper sets
// type and amount on a fresh chest, then runs frames until it has paid. Positive types in the
// tables pay resources and negative ones a weapon, which appears as a new item number with its own
// record. Payment depends on time, so a test that skips the helper must run the frames itself.
class Chests : public FightSceneTest {
protected:
  void SetUp() override {
    FightSceneTest::SetUp();
    // The scene is loaded with the weapon collector alone, so chests have to pay without any menu
    // present.
    load({{{"prefab", "_WeaponCollector"}}});
  }
  // A chest copied from the game's template, set before its first frame, after 1.6 s.
  ChestAnimOpen* open(int type, int amount = 0) {
    GameObject* chest = engine_.instantiate(engine_.prefab("ChestOpenInGame"));
    auto* c = chest->getComponent<ChestAnimOpen>();
    c->chestType = type;
    c->chestAmount = amount;
    // A frame is 0.02 s, so 80 of them pass the 1.5 s mark with five to spare.
    frames(80);
    return c;
  }
  int recordIndex(int item) const {
    // The index is the text before the first separator: "17;0;0" gives 17. A missing record is
    // empty text, on which stoi throws and fails the test.
    const std::string r = store_.getString(std::to_string(item));
    return std::stoi(r.substr(0, r.find(';')));
  }
};

TEST_F(Chests, ResourceTypesPayTheirRowWithTheDefaultOrTheGivenAmount) {
  struct Case {
    int type, amount;
    std::vector<std::string> keys;
    int lo, hi;
  };
  const std::vector<std::string> craft = {"wood", "rock", "iron", "powder", "lava", "diamond"};
  const std::vector<std::string> runes = {"fireRune", "starRune", "sunRune", "lightningRune", "waterRune"};
  // For craft materials and runes the amount is an upper limit and half of it, rounded down, the
  // lower: 200 pays 100 to 200, and 9 pays 4 to 9. Gems pay the exact amount, and the scroll chest
  // pays 1 even when given 5.
  const Case cases[] = {{1, 0, craft, 42, 85},  {1, 200, craft, 100, 200}, {2, 0, runes, 2, 5}, {2, 9, runes, 4, 9},
                        {3, 0, {"gem"}, 40, 40}, {3, 7, {"gem"}, 7, 7},     {4, 0, {"scrollUpgrade"}, 1, 1},
                        {4, 5, {"scrollUpgrade"}, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " amount " + std::to_string(c.amount));
    // Rows share one store and repeat the same keys, so what an earlier chest paid has to be
    // cleared first.
    for (const std::string& k : c.keys) store_.setInt(k, 0);
    ChestAnimOpen* chest = open(c.type, c.amount);
    EXPECT_TRUE(chest->GetResorces->activeSelf());
    EXPECT_FALSE(chest->GetWeapon->activeSelf());
    for (const std::string& k : c.keys) {
      EXPECT_GE(store_.getInt(k), c.lo) << k;
      EXPECT_LE(store_.getInt(k), c.hi) << k;
    }
    engine_.destroy(chest->gameObject());
  }
  EXPECT_TRUE(logged("ChestAnimOpen").empty()) << "no menu in this scene is not a fault";
}

TEST_F(Chests, WeaponTypesDrawFromTheirRangesAndAddAPlainRecord) {
  struct Case {
    int type;
    int lo, hi;  // catalogue indexes, both included
  };
  for (const Case& c : {Case{-1, 0, 14}, Case{-2, 7, 20}, Case{-105, 15, 20}, Case{-110, 18, 24}, Case{-20, 3, 3}, Case{-21, 6, 6}}) {
    SCOPED_TRACE(c.type);
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
      // An empty weapon slot is the case in which adding a plain item through the inventory would
      // equip it, so a chest taking that path would show up here.
      store_.setString("weapon", "");
      const int before = store_.getInt("lastItem");
      ChestAnimOpen* chest = open(c.type);
      EXPECT_TRUE(chest->GetWeapon->activeSelf());
      const int item = store_.getInt("lastItem");
      // Stops the test if no item was issued, since the record is then read by this number.
      ASSERT_EQ(item, before + 1);
      const int index = recordIndex(item);
      EXPECT_GE(index, c.lo);
      EXPECT_LE(index, c.hi);
      seen.insert(index);
      EXPECT_EQ(store_.getString(std::to_string(item)), std::to_string(index) + ";0;0;0;0;0;0;0;0");
      EXPECT_EQ(store_.getString("weapon"), "") << "a chest never equips";
      engine_.destroy(chest->gameObject());
    }
    // Only short ranges must come up in full, such as the seven indexes 18 to 24. Forty draws
    // could easily miss one of the 14 or 15 indexes in the wider ranges.
    if (c.hi - c.lo < 8) {
      EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo + 1) << "every index comes up";
    }
  }
  // The counter is not reset between types, so the numbers run on through all 240 chests.
  const std::string items = store_.getString("items");
  EXPECT_EQ(items.substr(0, 4), "1;2;") << "the item numbers joined in order";
}

TEST_F(Chests, TheRewardIsPaidOnceInTheFirstFrameAfterOneAndAHalfSeconds) {
  GameObject* o = engine_.instantiate(engine_.prefab("ChestOpenInGame"));
  auto* chest = o->getComponent<ChestAnimOpen>();
  // The amount stays 0, so this chest pays the gem default of 40.
  chest->chestType = 3;
  frames(74);  // 1.48 s
  EXPECT_EQ(store_.getInt("gem"), 0);
  EXPECT_FALSE(chest->paid());
  const float y = chest->ChestAnim->position().y;
  // Brings the total to 76 frames, or 1.52 s, just past the moment of payment.
  frames(2);
  EXPECT_EQ(store_.getInt("gem"), 40);
  frames(200);
  EXPECT_EQ(store_.getInt("gem"), 40) << "however long it stays";
  EXPECT_NEAR(chest->ChestAnim->position().y, y - 25 * 4.0f, 0.6f) << "the artwork keeps sliding down";
}

TEST_F(Chests, SetAmountOnlyFillsAnEmptyAmount) {
  GameObject* o = engine_.instantiate(engine_.prefab("ChestOpenInGame"));
  auto* chest = o->getComponent<ChestAnimOpen>();
  chest->SetAmount(12);
  EXPECT_EQ(chest->chestAmount, 12);
  // Refused because 12 is already set; only an amount of 0 can be filled.
  chest->SetAmount(30);
  EXPECT_EQ(chest->chestAmount, 12);
  // Choosing a kind resets the amount, so a caller wanting its own amount has to set it after the
  // kind.
  chest->SetChestKind(-2);
  EXPECT_EQ(chest->chestType, -2);
  EXPECT_EQ(chest->chestAmount, 0) << "a new kind takes its default";
}

TEST_F(Chests, OtherTypesPayNothing) {
  for (int type : {0, 7, -3}) {
    SCOPED_TRACE(type);
    ChestAnimOpen* chest = open(type);
    // The sign alone picks the panel, even for a type that pays nothing: 0 and 7 show resources,
    // -3 shows the weapon.
    EXPECT_EQ(chest->GetResorces->activeSelf(), type >= 0);
    EXPECT_EQ(chest->GetWeapon->activeSelf(), type < 0);
    engine_.destroy(chest->gameObject());
  }
  // A counter still at 0 means that no item number was issued, not even for the negative type.
  EXPECT_EQ(store_.getInt("lastItem"), 0);
  EXPECT_EQ(store_.getInt("gem"), 0);
  EXPECT_EQ(store_.getInt("wood"), 0);
}

}  // namespace
}  // namespace rb::test
