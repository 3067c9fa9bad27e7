// The first start on an empty profile: every key of the starting profile with its value, and
// nothing else written.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "profile/FirstStart.h"
#include "profile/Profile.h"
#include "profile/catalogue_fixture.h"

namespace rb::test {
namespace {

// Runs the first start on the fixture's store and compares the result with a full list of expected
// keys. One test checks a single run, including the caller's working inventory, which must end up
// matching the stored items. The other repeats the run on the same store to sample the random
// number in the player name.
class FirstStart : public CatalogueTest {};

TEST_F(FirstStart, WritesEveryStartingKeyAndNothingElse) {
  EXPECT_FALSE(profile::firstStartDone());
  profile::Inventory inv{"7;8", 8};  // the working copies start over whatever they held
  ASSERT_TRUE(profile::runFirstStart(inv));
  EXPECT_TRUE(profile::firstStartDone());

  const std::map<std::string, int> ints = {{"winCoef", 6}, {"RateTimer", -99999}, {"DoWeapRew", -3},
                                           {"gold", 500},  {"gem", 5},            {"charLevel", 1},
                                           {"s0", 1},      {"lastItem", 1},       {"firstStart", 1},
                                           {"rank", 99}};
  const std::map<std::string, std::string> texts = {{"MultiplayerMode", "multiplayer1v1"},
                                                    {"1", "1;0;0;0;0;0;0;0;0"},
                                                    {"items", "1"},
                                                    {"weapon", "1"},
                                                    {"StoryLevel", "1"}};
  for (const auto& [key, value] : ints) EXPECT_EQ(store_.getInt(key), value) << key;
  for (const auto& [key, value] : texts) EXPECT_EQ(store_.getString(key), value) << key;

  const std::string name = store_.getString("Name");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. It
  // must stop the test on failure, because the next step cuts off the seven characters of "Player
  // " unseen.
  ASSERT_EQ(name.rfind("Player ", 0), 0u) << name;
  const std::optional<int> number = profile::parseInt(name.substr(7));
  ASSERT_TRUE(number) << name;
  EXPECT_GE(*number, 3111);
  EXPECT_LT(*number, 9878);

  // The name is listed by hand because its value is random and so is in neither table.
  std::set<std::string> expected = {"Name"};
  for (const auto& [key, value] : ints) expected.insert(key);
  for (const auto& [key, value] : texts) expected.insert(key);
  std::set<std::string> written;
  for (const auto& entry : store_.all()) written.insert(entry.key);
  // Comparing whole sets catches a stray key, which the value loops above cannot notice.
  EXPECT_EQ(written, expected);
  EXPECT_EQ(inv.items, "1");
  EXPECT_EQ(inv.lastItem, 1);
}

TEST_F(FirstStart, TheNameNumberCoversItsRange) {
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) {
    profile::Inventory inv;
    // Relies on a repeated run drawing a new name although the first start is already marked done.
    profile::runFirstStart(inv);
    const int n = *profile::parseInt(store_.getString("Name").substr(7));
    ASSERT_GE(n, 3111);
    ASSERT_LT(n, 9878);
    seen.insert(n);
  }
  // The range holds 9878 - 3111 = 6767 numbers, so 400 even draws repeat only about a dozen times
  // and 350 leaves ample room.
  EXPECT_GT(seen.size(), 350u) << "drawn, not fixed";
}

}  // namespace
}  // namespace rb::test
