// Rarity tiers come from the catalogue index alone: the tier boundaries and the tint each
// tier gives a shop slot or an inventory tile, crafted items overriding the index.
#include <gtest/gtest.h>

#include "profile/WeaponCollector.h"

namespace rb {
namespace {

// Runs one parameterised body over a table of catalogue indexes and checks three static look-ups
// of WeaponCollector. The index alone goes to tierOf, while tierTint and hasTint also take the
// crafted flag, so a crafted row keeps its tier but changes its tint. No scene or store is set up.
struct TierCase {
  int index;
  bool crafted;
  int tier;
  Color tint;
  bool tinted;
};

class TierTable : public ::testing::TestWithParam<TierCase> {};

TEST_P(TierTable, IndexGivesTierAndTint) {
  const TierCase& c = GetParam();
  EXPECT_EQ(WeaponCollector::tierOf(c.index), c.tier);
  const Color t = WeaponCollector::tierTint(c.index, c.crafted);
  EXPECT_FLOAT_EQ(t.r, c.tint.r);
  EXPECT_FLOAT_EQ(t.g, c.tint.g);
  EXPECT_FLOAT_EQ(t.b, c.tint.b);
  EXPECT_FLOAT_EQ(t.a, c.tint.a);
  EXPECT_EQ(WeaponCollector::hasTint(c.index, c.crafted), c.tinted);
}

constexpr Color kNone{1, 1, 1, 1};
constexpr Color kSteel{0, 0.5f, 1, 0.3f};
constexpr Color kRare{1, 0, 1, 0.3f};
constexpr Color kLegend{1, 0, 0, 0.3f};
constexpr Color kCrafted{1, 0.5f, 0, 0.3f};

// Rows stand on both sides of each step: 14 and 15, 20 and 21, 24 and 25. Index 3 is untinted by
// tier, so its crafted row shows that the flag alone brings a tint.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, TierTable,
    ::testing::Values(TierCase{0, false, 0, kNone, false}, TierCase{1, false, 0, kNone, false},
                      TierCase{14, false, 0, kNone, false}, TierCase{15, false, 1, kSteel, true},
                      TierCase{20, false, 1, kSteel, true}, TierCase{21, false, 2, kRare, true},
                      TierCase{24, false, 2, kRare, true}, TierCase{25, false, 3, kLegend, true},
                      TierCase{33, false, 3, kLegend, true}, TierCase{3, true, 0, kCrafted, true},
                      TierCase{22, true, 2, kCrafted, true}, TierCase{30, true, 3, kCrafted, true}),
    [](const ::testing::TestParamInfo<TierCase>& info) {
      // The suffix keeps names unique if one index appears both plain and crafted.
      return "index" + std::to_string(info.param.index) + (info.param.crafted ? "_crafted" : "");
    });

}  // namespace
}  // namespace rb
