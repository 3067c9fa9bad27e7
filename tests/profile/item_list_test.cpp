// The inventory's profile steps: item list edits, record building and reading, issuing numbers
// (never reused), equipping the first item, and resolving the equipped record.
#include <gtest/gtest.h>

#include <string>

#include "profile/ItemList.h"
#include "profile/Profile.h"
#include "profile/catalogue_fixture.h"

namespace rb::test {
namespace {

using namespace rb::profile;

// Checks the item profile in two layers: pure text functions on lists and records, then functions
// that write through to the store. An item is a number in the "items" list, and the key of that
// number holds its record. Adding an item moves the caller's Inventory on first and saves from it,
// so the tests look at both the working copy and the stored keys.
TEST(ItemListText, AppendAndRemoveKeepOrderAndSeparators) {
  struct Case {
    std::string items;
    int add;
    std::string afterAdd;
  };
  const Case adds[] = {{"", 1, "1"}, {"1", 2, "1;2"}, {"1;3;4", 12, "1;3;4;12"}};
  for (const Case& c : adds) EXPECT_EQ(appendItem(c.items, c.add), c.afterAdd) << c.items;

  struct Removal {
    std::string items, number, after;
  };
  // Removal takes one separator along with the number, wherever it stands: "1;3;4" without 1 is
  // "3;4", not ";3;4". A number that is not in the list leaves the text as it was.
  const Removal removals[] = {
      {"1;3;4", "3", "1;4"},  {"1;3;4", "1", "3;4"}, {"1;3;4", "4", "1;3"}, {"5", "5", ""},
      {"1;3;4", "7", "1;3;4"}, {"1;13;31", "3", "1;13;31"},  // whole parts only
      {"", "1", ""},
  };
  for (const Removal& r : removals) EXPECT_EQ(removeItem(r.items, r.number), r.after) << r.items << " - " << r.number;
}

TEST(ItemListText, RecordsAreBuiltAndRead) {
  EXPECT_EQ(plainRecord(1), "1;0;0;0;0;0;0;0;0");
  EXPECT_EQ(plainRecord(17), "17;0;0;0;0;0;0;0;0");
  EXPECT_EQ(recordIndex("22;crafted;5;3;2;40;1;0;7"), 22);
  EXPECT_EQ(recordIndex("x;0;0"), std::nullopt);
  EXPECT_EQ(recordIndex(""), std::nullopt);
  // The mark counts only as the second field, and a record with no second field reads as not
  // crafted.
  EXPECT_TRUE(isCrafted("22;crafted;5;3;2;40;1;0;7"));
  EXPECT_FALSE(isCrafted("22;0;0;0;0;0;0;0;0"));
  EXPECT_FALSE(isCrafted("22"));
}

class ItemProfile : public CatalogueTest {};

TEST_F(ItemProfile, IssuingWritesRecordListAndCounterAndNeverReusesNumbers) {
  Inventory inv{"1", 1};
  store_.setString("weapon", "1");
  bool saved = false;
  EXPECT_EQ(addPlainItem(inv, 17, &saved), 2);
  EXPECT_TRUE(saved);
  EXPECT_EQ(store_.getString("2"), "17;0;0;0;0;0;0;0;0");
  EXPECT_EQ(store_.getString("items"), "1;2");
  EXPECT_EQ(store_.getInt("lastItem"), 2);
  EXPECT_EQ(store_.getString("weapon"), "1") << "an equipped weapon stays equipped";

  // Only the working list is edited here; the store still says "1;2" until the next issue writes
  // it. The counter stays at 2, so the next number is 2 + 1 = 3, whatever the list holds.
  inv.items = removeItem(inv.items, "2");
  EXPECT_EQ(issueItem(inv, "22;crafted;5;3;2;40;1;0;7"), 3) << "the deleted number is not reused";
  EXPECT_EQ(store_.getString("items"), "1;3");
  EXPECT_EQ(store_.getString("3"), "22;crafted;5;3;2;40;1;0;7");
  EXPECT_EQ(store_.getString("2"), "17;0;0;0;0;0;0;0;0") << "a deleted item's record stays";
}

TEST_F(ItemProfile, TheFirstItemAddedToAnEmptySlotIsEquipped) {
  // The default inventory has an empty list and a counter of 0, so the first number issued is 1.
  Inventory inv;
  EXPECT_EQ(addPlainItem(inv, 4), 1);
  EXPECT_EQ(store_.getString("weapon"), "1");
  EXPECT_EQ(addPlainItem(inv, 5), 2);
  EXPECT_EQ(store_.getString("weapon"), "1");
}

TEST_F(ItemProfile, WithoutAProfileFileTheWritesSayTheyWereLost) {
  engine_.setPrefs(nullptr);
  Inventory inv;
  // Starts as true so that the false below can only come from the call.
  bool saved = true;
  EXPECT_EQ(addPlainItem(inv, 3, &saved), 1) << "the working copies still move on";
  EXPECT_FALSE(saved);
  EXPECT_EQ(inv.items, "1");
}

TEST_F(ItemProfile, TheEquippedRecordIsFoundThroughItsNumber) {
  EXPECT_EQ(equippedRecord(), std::nullopt) << "nothing equipped";
  store_.setString("weapon", "3");
  EXPECT_EQ(equippedRecord(), std::nullopt) << "a number without a record";
  store_.setString("3", "9;0;2;0;0;0;0;0;0");
  EXPECT_EQ(equippedRecord(), "9;0;2;0;0;0;0;0;0");
  // The look-up goes from "weapon" to the record's key and does not consult the item list.
  store_.setString("items", "1");  // deleted while equipped: the record is still found
  EXPECT_EQ(equippedRecord(), "9;0;2;0;0;0;0;0;0");
}

}  // namespace
}  // namespace rb::test
