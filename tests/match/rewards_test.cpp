// Match rewards: every occasion's ranges, gates and integer divisions over many seeded draws,
// the order of the draws, and the crediting rules (nothing below 1, the companion texts, the
// tripling by crediting again, the button that goes).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/graphics/TextMesh.h"
#include "fight/fixtures/FightScene.h"
#include "match/GetResources.h"

namespace rb::test {
namespace {

// Checks reward panels by loading a scene with one GetResources component, running or crediting
// it, and comparing the saved balances and the panel's texts. The fixture builds the panel and
// takes snapshots of the balances, so payments are measured as differences. The occasion table
// feeds one loop over 150 seeds, while a separate test replays the draws with a second generator.
// The orders of kRunes and kCraft are part of that replay: a reordered list would pair amounts
// with the wrong keys, and runes with the wrong gates.
const std::vector<std::string> kRunes = {"fireRune", "starRune", "sunRune", "lightningRune", "waterRune"};
const std::vector<std::string> kCraft = {"wood", "rock", "iron", "powder", "lava", "diamond"};
// Each name serves twice, as the panel's field and as the name of the text object that the field
// refers to.
const std::vector<std::string> kTexts = {"gold", "gem",  "fire", "star", "sun",    "lightning", "water",
                                         "scroll", "wood", "rock", "iron", "powder", "lava",      "diamond"};

// Inclusive range of what one credit may add to a key; {0, 0} means nothing.
struct Range {
  int lo, hi;
};

class Rewards : public FightSceneTest {
protected:
  // A panel whose text objects are named after their fields; `companions` adds "<name>2".
  void loadPanel(bool companions = true, const json& fields = json::object()) {
    json gr = {{"type", "GetResources"}};
    std::vector<json> objects;
    for (const std::string& t : kTexts) {
      gr[t] = {{"ref", t}};
      objects.push_back({{"name", t}, {"components", {{{"type", "TextMesh"}, {"text", "-"}}}}});
      if (companions) objects.push_back({{"name", t + "2"}, {"components", {{{"type", "TextMesh"}, {"text", "-"}}}}});
    }
    // Overrides come after the default references, so a test can preset an amount such as goldGet
    // or replace a reference with null.
    for (auto it = fields.begin(); it != fields.end(); ++it) gr[it.key()] = it.value();
    objects.push_back({{"name", "Panel"}, {"components", {gr}}});
    load(objects);
  }
  GetResources* panel() const { return on<GetResources>("Panel"); }
  std::string text(const std::string& name) const { return on<TextMesh>(name)->text; }
  // Scrolls are saved under "scrollUpgrade", although their text object is called "scroll". A key
  // not yet saved reads as 0.
  std::map<std::string, int> balances() const {
    std::map<std::string, int> out;
    for (const std::string& k : kRunes) out[k] = store_.getInt(k);
    for (const std::string& k : kCraft) out[k] = store_.getInt(k);
    for (const char* k : {"gold", "gem", "scrollUpgrade"}) out[k] = store_.getInt(k);
    return out;
  }
};

struct Occasion {
  const char* name;
  std::string storyLevel;
  std::function<void(GetResources&)> run;
  Range gold, gem, craft, rune, scroll;
  bool runesGated;  // each rune passes only sometimes
};

// Each occasion, credited on a fresh panel many times over, stays inside its ranges and, where
// the range is small enough to cover in the draws, reaches both of its ends.
TEST_F(Rewards, EveryOccasionPaysWithinItsRangesAndReachesTheirEnds) {
  // Except for the fixed 25 gems, each lower end is the upper end halved by integer division: 11
  // gives 5, 9 gives 4 and 1 gives 0. A row with 0 to 1 can therefore draw nothing even after its
  // gate has passed.
  const std::vector<Occasion> table = {
      {"story victory at level 1 (L = 2)", "2", [](GetResources& r) { r.StoryModeRes(); }, {1100, 2200}, {3, 6}, {6, 12}, {1, 2}, {0, 0}, true},
      {"story victory at level 25 (L = 26)", "26", [](GetResources& r) { r.StoryModeRes(); }, {2300, 4600}, {6, 12}, {6, 12}, {1, 2}, {0, 0}, true},
      {"story defeat at level 1", "1", [](GetResources& r) { r.StoryModeResDefeat(); }, {275, 550}, {0, 0}, {3, 6}, {0, 0}, {0, 0}, false},
      {"multiplayer-style victory", "", [](GetResources& r) { r.MultiplayerModeRes(1); }, {400, 800}, {0, 1}, {4, 9}, {0, 1}, {0, 0}, true},
      {"multiplayer-style defeat", "", [](GetResources& r) { r.MultiplayerModeRes(2); }, {270, 540}, {0, 0}, {2, 5}, {0, 0}, {0, 0}, false},
      {"multiplayer-style, any other count", "", [](GetResources& r) { r.MultiplayerModeRes(3); }, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, false},
      {"survival, 0 kills", "", [](GetResources& r) { r.SurvivalModeRes(0); }, {250, 500}, {0, 0}, {5, 10}, {0, 1}, {0, 0}, true},
      {"survival, 1 kill", "", [](GetResources& r) { r.SurvivalModeRes(1); }, {350, 700}, {0, 0}, {5, 11}, {0, 1}, {0, 0}, true},
      {"survival, 2 kills", "", [](GetResources& r) { r.SurvivalModeRes(2); }, {450, 900}, {1, 2}, {6, 12}, {0, 1}, {0, 0}, true},
      {"survival, 7 kills", "", [](GetResources& r) { r.SurvivalModeRes(7); }, {950, 1900}, {2, 4}, {9, 18}, {1, 2}, {0, 0}, true},
      {"daily reward", "", [](GetResources& r) { r.DailyReward(); }, {4000, 8000}, {25, 25}, {25, 50}, {2, 5}, {0, 1}, false},
  };
  for (const Occasion& o : table) {
    SCOPED_TRACE(o.name);
    std::map<std::string, std::pair<int, int>> seen;  // key: least and most paid
    int runePasses = 0, runeDraws = 0;
    for (int seed = 1; seed <= 150; ++seed) {
      // A new panel for each seed keeps amounts drawn by the previous run from being credited
      // again.
      loadPanel();
      store_.setString("StoryLevel", o.storyLevel);
      engine_.random().setSeed(static_cast<uint64_t>(seed));
      // Only the difference between the two snapshots counts, so the balance a run starts from
      // does not matter.
      const auto before = balances();
      o.run(*panel());
      const auto after = balances();
      auto check = [&](const std::string& key, Range r, bool mayBeZero) {
        const int paid = after.at(key) - before.at(key);
        // An allowed zero returns before it is recorded, so seen holds only real payments and its
        // least value is never 0 for a range that starts at 0.
        if (paid == 0 && mayBeZero) return;
        EXPECT_GE(paid, r.lo) << key;
        EXPECT_LE(paid, r.hi) << key;
        // try_emplace starts both ends at the first payment and leaves an existing entry alone, so
        // the two lines below can widen it in either case.
        auto& s = seen.try_emplace(key, paid, paid).first->second;
        s.first = std::min(s.first, paid);
        s.second = std::max(s.second, paid);
      };
      check("gold", o.gold, o.gold.lo == 0);
      check("gem", o.gem, o.gem.lo == 0);
      check("scrollUpgrade", o.scroll, true);
      for (const std::string& k : kCraft) check(k, o.craft, o.craft.lo == 0);
      for (const std::string& k : kRunes) {
        // A gated rune may pay nothing even when its range starts at 1. The daily reward has no
        // gates, so each of its runes must pay at least 2 on every seed.
        check(k, o.rune, o.runesGated || o.rune.lo == 0);
        runeDraws += 1;
        if (after.at(k) > before.at(k)) runePasses += 1;
      }
    }
    for (auto [key, r] : std::vector<std::pair<std::string, Range>>{{"gem", o.gem}, {"wood", o.craft}, {"diamond", o.craft}, {"fireRune", o.rune}}) {
      // Wide ranges are skipped because 150 draws need not hit both ends: the daily materials, 25
      // to 50, span 25, while 9 to 18 spans 9 and is checked.
      if (r.hi == 0 || r.hi - r.lo > 12) continue;
      ASSERT_TRUE(seen.count(key)) << key << " never paid";
      // With a lower end of 0 the value is compared with itself, as zero payments were never
      // recorded.
      EXPECT_EQ(seen[key].first, r.lo == 0 ? seen[key].first : r.lo) << key << " reaches its least";
      EXPECT_EQ(seen[key].second, r.hi) << key << " reaches its most";
    }
    if (o.rune.hi == 0) {
      EXPECT_EQ(runePasses, 0) << "no rune is paid";
    }
    // Counting payments measures the gates only if a passed gate pays at least 1, hence the
    // condition on the lower end. Five runes over 150 seeds make 750 draws, so the passes must lie
    // between 187.5 and 375.
    if (o.runesGated && o.rune.lo > 0) {
      // Gates of 1 in 5, 4, 3, 2 and 2 pass about 0.37 of the time on average.
      EXPECT_GT(runePasses, runeDraws * 0.25);
      EXPECT_LT(runePasses, runeDraws * 0.5);
    }
  }
}

// The draws come in the written order, so a seed gives the same rewards everywhere: gates and
// amounts rune by rune, then the six materials, then gold, then gems.
TEST_F(Rewards, SurvivalDrawsFollowTheWrittenOrder) {
  loadPanel();
  // Seeding after the load means that nothing drawn while loading can shift the sequence.
  engine_.random().setSeed(99);
  panel()->SurvivalModeRes(7);

  // A second generator with the same seed predicts the rewards. The upper bound of range is
  // exclusive, so range(9, 19) yields 9 to 18.
  Random r(99);
  std::map<std::string, int> want;
  const int gates[] = {5, 4, 3, 2, 2};
  // A failed gate uses one draw and a passed one uses two. One draw more or less in the panel
  // would shift every later amount.
  for (size_t i = 0; i < kRunes.size(); ++i)
    if (r.range(0, gates[i]) == 0) want[kRunes[i]] = r.range(1, 3);  // K / 5 + 1 = 2: 1..2
  for (const std::string& k : kCraft) want[k] = r.range(9, 19);       // C = 18: 9..18
  want["gold"] = r.range(950, 1901);
  want["gem"] = r.range(2, 5);
  for (const auto& [key, amount] : want) EXPECT_EQ(store_.getInt(key), amount) << key;
  // Runes missing from want failed their gate and must not have been paid.
  for (const std::string& k : kRunes) {
    if (!want.count(k)) {
      EXPECT_EQ(store_.getInt(k), 0) << k;
    }
  }
}

TEST_F(Rewards, CreditingShowsEachAmountAndItsTripleAndPaysAgainWhenRepeated) {
  loadPanel(true, {{"goldGet", 40}, {"gemGet", 0}, {"scrollGet", -2}, {"woodGet", 5}});
  store_.setInt("gold", 100);
  // Crediting leaves the amounts in place, so three credits of 40 take gold from 100 to 220, a
  // gain of the 120 shown by the companion.
  for (int credit = 1; credit <= 3; ++credit) {
    panel()->SetResource();
    EXPECT_EQ(store_.getInt("gold"), 100 + 40 * credit);
    EXPECT_EQ(store_.getInt("wood"), 5 * credit);
    EXPECT_EQ(text("gold"), "40");
    EXPECT_EQ(text("gold2"), "120") << "the companion announces three times the amount throughout";
    EXPECT_EQ(on<TextMesh>("gold2")->color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(on<TextMesh>("gold")->color, Color::white());
  }
  // Amounts below 1 pay nothing and leave the panel's own texts.
  EXPECT_EQ(store_.getInt("gem"), 0);
  EXPECT_EQ(store_.getInt("scrollUpgrade"), 0);
  // An amount of 0 is not even written, so the key stays absent instead of being saved as 0.
  EXPECT_FALSE(store_.hasKey("gem"));
  EXPECT_EQ(text("gem"), "-");
  EXPECT_EQ(text("gem2"), "-");
  EXPECT_EQ(text("scroll"), "-");
}

TEST_F(Rewards, AMissingCompanionOrTextStillPays) {
  // The null replaces the reference set up by loadPanel, so gems have neither a text nor a
  // companion here.
  loadPanel(false, {{"goldGet", 7}, {"gem", nullptr}, {"gemGet", 3}});
  panel()->SetResource();
  EXPECT_EQ(text("gold"), "7");
  EXPECT_EQ(store_.getInt("gold"), 7);
  EXPECT_EQ(store_.getInt("gem"), 3) << "a panel without the gem text still credits the gems";
  EXPECT_TRUE(logged("GetResources").empty());
}

TEST_F(Rewards, DrawOperationsSetOnlyWhatTheyName) {
  // Gold and wood get known values first, so a draw that touches a field it does not name would
  // show.
  loadPanel(true, {{"goldGet", 11}, {"woodGet", 9}});
  GetResources& r = *panel();
  r.ScrollGet(5);
  EXPECT_EQ(r.scrollGet, 1) << "one scroll whatever the amount";
  r.RandomGem100p(40);
  EXPECT_EQ(r.gemGet, 40);
  r.RandomRunes100p(5);
  // For an upper end of 5 the lower end is 5 / 2 = 2; for the materials below, 85 / 2 = 42.
  for (int v : {r.fireGet, r.starGet, r.sunGet, r.lightningGet, r.waterGet}) {
    EXPECT_GE(v, 2);
    EXPECT_LE(v, 5);
  }
  EXPECT_EQ(r.goldGet, 11);
  // This has to come before RandomCraftSource, which overwrites woodGet.
  EXPECT_EQ(r.woodGet, 9);
  r.RandomCraftSource(85);
  for (int v : {r.woodGet, r.rockGet, r.ironGet, r.powderGet, r.lavaGet, r.diamondGet}) {
    EXPECT_GE(v, 42);
    EXPECT_LE(v, 85);
  }
  EXPECT_EQ(r.goldGet, 11);
}

TEST_F(Rewards, ThePanelKeepsTheButtonItsOfferNeeds) {
  for (bool showReward : {true, false}) {
    SCOPED_TRACE(showReward);
    json gr = {{"type", "GetResources"}, {"ShowReward", showReward}, {"buttonOk", {{"ref", "Ok"}}}, {"buttonReward", {{"ref", "Video"}}}};
    load({{{"name", "Ok"}}, {{"name", "Video"}}, {{"name", "Panel"}, {"components", {gr}}}});
    frames(2);
    // The two checks are opposites: with ShowReward set, Ok goes and Video stays; without it, Ok
    // stays and Video goes.
    EXPECT_EQ(find("Ok") == nullptr, showReward);
    EXPECT_EQ(find("Video") == nullptr, !showReward);
  }
}

}  // namespace
}  // namespace rb::test
