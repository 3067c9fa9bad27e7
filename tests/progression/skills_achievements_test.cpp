// Character skills (the gem price, the level-up, the even draw of the eight skills) and
// achievements (thresholds, the states shown at start, a claim that pays once).
#include <gtest/gtest.h>

#include <map>

#include "progression/buttonAchivements.h"
#include "progression/characterUpgrade.h"
#include "progression/fixtures/ProgressionScene.h"
#include "progression/Links.h"

namespace rb::test {
namespace {

// Builds the character page in a test scene and replays the menu's side of a level-up. A test
// stores the level and gems first, then calls loadPage, because the labels, the price and the
// armed state are checked straight after its single frame. The rows are made from
// characterUpgrade::kSkills, so the scene's names follow the component's own list, and each
// skill's pref, its label "t_s_" plus the name and its object share that name. levelUp then pays
// and sends the two messages, after which the tests read prefs, labels and the effect.
class Skills : public ProgressionTest {
protected:
  void loadPage() {
    json page = {{"name", "100.Character"},
                 {"components", {{{"type", "characterUpgrade"}, {"upgradeEffect", {{"ref", "Sparkle"}}}}}},
                 {"children", {control("b_skillLevelUp", {0, -5}, "Untagged"), text("t_charLevel"), text("t_costGemUpgrade")}}};
    // The eight skills stand in a column at y = 4, 3, ... -3. No two share a position, so the
    // place of the effect tells which skill was raised.
    float y = 4;
    for (const char* s : characterUpgrade::kSkills) {
      page["children"].push_back(text(std::string("t_s_") + s, {2, y}));
      page["children"].push_back({{"name", s}, {"position", {-2, y}}});
      y -= 1;
    }
    // The effect's template stands at (50, 50), away from the skills, so a copy found at a skill's
    // position must have been placed there.
    load({page, {{"name", "Sparkle"}, {"position", {50, 50}}}});
    frames(1);
  }
  // What the menu does on a tap of the armed level-up control.
  void levelUp() {
    // The price is taken from charLevel before RandomSkill raises it: at level 1 this charges 2 *
    // 1 + 30 = 32 gems. Paying after the message would charge the price of level 2, which is 34.
    progression::setGoldGem("test", 0, -characterUpgrade::levelUpCost(pref("charLevel")));
    find("100.Character")->sendMessage("RandomSkill");
    // Sent after RandomSkill so that the refresh reads the raised level and skill.
    find("100.Character")->sendMessage("UpdateSkillsInfo");
  }
};

// Each price is tried from both sides where it matters: level 1 costs 32, so 32 gems arm the
// control and 31 do not; level 10 costs 50, so 50 do and 49 do not.
TEST_F(Skills, TheControlIsArmedAtExactlyThePrice) {
  struct Case {
    int level, gems;
    bool armed;
  };
  for (const Case c : {Case{1, 32, true}, Case{1, 31, false}, Case{10, 50, true}, Case{10, 49, false}, Case{5, 40, true}}) {
    SCOPED_TRACE(std::to_string(c.level) + " / " + std::to_string(c.gems));
    setPref("charLevel", c.level);
    setPref("gem", c.gems);
    loadPage();
    EXPECT_EQ(textOf("t_costGemUpgrade"), std::to_string(2 * c.level + 30));
    EXPECT_EQ(tagOf("b_skillLevelUp"), c.armed ? "Button" : "Untagged");
    EXPECT_EQ(tintOf("b_skillLevelUp"), c.armed ? Color::green() : Color::grey());
  }
}

// 40 gems less the 32 for level 1 leave 8, and the next price is 2 * 2 + 30 = 34, so the control
// must be off again after one purchase.
TEST_F(Skills, ALevelUpRaisesTheLevelAndExactlyOneSkill) {
  setPref("charLevel", 1);
  setPref("gem", 40);
  loadPage();
  levelUp();
  EXPECT_EQ(pref("gem"), 8);
  EXPECT_EQ(pref("charLevel"), 2);
  int raised = 0;
  std::string which;
  for (const char* s : characterUpgrade::kSkills) {
    // The skills start unset and read as 0, so a sum of 1 over the eight means one skill went up
    // by one; its name is kept for the position check below.
    raised += pref(s);
    if (pref(s) == 1) which = s;
    EXPECT_EQ(textOf(std::string("t_s_") + s), std::to_string(pref(s)));
  }
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(textOf("t_costGemUpgrade"), "34");
  EXPECT_EQ(textOf("t_charLevel"), "2");
  EXPECT_EQ(tagOf("b_skillLevelUp"), "Untagged") << "8 gems do not cover 34";
  GameObject* sparkle = find("100.Character/Sparkle(Clone)");
  ASSERT_NE(sparkle, nullptr) << "the effect is a child of the page";
  EXPECT_EQ(sparkle->position(), find(which)->position());
}

// RandomSkill is called directly, without the payment, so no gems are needed. The level is unset
// at first and gains one per call, ending at the number of calls.
TEST_F(Skills, TheEightSkillsAreChosenAboutEquallyOften) {
  loadPage();
  // 16000 draws over eight skills give 2000 each, with a deviation of sqrt(16000 * 1/8 * 7/8),
  // about 41.8. The limits below lie 240 to either side.
  constexpr int kLevelUps = 16000;
  for (int i = 0; i < kLevelUps; ++i) on<characterUpgrade>("100.Character")->RandomSkill();
  EXPECT_EQ(pref("charLevel"), kLevelUps);
  for (const char* s : characterUpgrade::kSkills) {
    SCOPED_TRACE(s);
    EXPECT_GT(pref(s), 1760);  // 2000 expected, 42 the standard deviation: beyond 5.7 of them is a fault
    EXPECT_LT(pref(s), 2240);
  }
}

// Builds the achievement screen: twelve entries keyed ach1 to ach12 and the red badge. The pref
// under a key holds the entry's state: 0 is locked, 1 is unlocked and waiting to be claimed, 2 is
// claimed. Tests write these prefs before loadScreen, since the entries take their look from them
// at start.
class Achievements : public ProgressionTest {
protected:
  void loadScreen() {
    // The badge is parked far off the screen, so its x alone shows whether the entries have
    // brought it into view.
    std::vector<json> objects = {{{"name", "redMarkerAchi"}, {"position", {-9999, 9999}}}};
    for (int n = 1; n <= 12; ++n) {
      const std::string key = "ach" + std::to_string(n);
      // The names are unique at load so that the references below reach the entry's own lock,
      // claim and picture by path.
      objects.push_back({{"name", "entry_" + key},
                         {"position", {0, 5 - n}},
                         {"components",
                          {{{"type", "BoxCollider2D"}},
                           {{"type", "AudioSource"}, {"clip", "click"}},
                           {{"type", "buttonAchivements"},
                            {"pref", key},
                            {"locks", {{"ref", "entry_" + key + "/lock"}}},
                            {"buttn", {{"ref", "entry_" + key + "/claim"}}},
                            {"img_reward", {{"ref", "entry_" + key + "/picture"}}}}}},
                         {"children",
                          {{{"name", "lock"}},
                           {{"name", "claim"}, {"components", {{{"type", "SpriteRenderer"}}}}},
                           {{"name", "picture"}, {"position", {1.3, 0.15}}}}}});
    }
    load(objects);
    frames(1);
  }
  // The entries are all renamed "b_achi"; this finds one by its key.
  buttonAchivements* entry(const std::string& key) {
    buttonAchivements* found = nullptr;
    // Gives null when no entry has the key. Keys are unique in loadScreen; with duplicates the
    // last one visited would win.
    engine_.forEachLiveObject([&](GameObject* o) {
      if (auto* b = o->getComponent<buttonAchivements>(); b && b->pref == key) found = b;
    });
    return found;
  }
};

// Entries 1 to 6 follow StoryLevel and 7 to 12 follow SurvDeath. The rows sit on the edges: story
// 20 opens nothing and 21 opens the first, while 34 deaths open up to entry 11 and 35 open entry
// 12 too. Story text that is no number opens no story entry and leaves the others working.
TEST_F(Achievements, ThresholdsUnlockTheirEntriesOnly) {
  struct Case {
    const char* story;
    int survDeath;
    std::vector<int> unlocked;
  };
  const Case cases[] = {
      {"20", 4, {}},
      {"21", 0, {1}},
      {"101", 0, {1, 2, 3, 4, 5, 6}},
      {"1", 20, {7, 8, 9, 10}},
      {"66", 35, {1, 2, 3, 4, 7, 8, 9, 10, 11, 12}},
      {"not a number", 34, {7, 8, 9, 10, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story + std::string(" / ") + std::to_string(c.survDeath));
    // The previous row left some keys at 1. Without this reset those entries would pass as
    // unlocked whatever the thresholds did.
    for (int n = 1; n <= 12; ++n) setPref("ach" + std::to_string(n), 0);
    profile::setText("StoryLevel", c.story);
    setPref("SurvDeath", c.survDeath);
    loadScreen();
    for (int n = 1; n <= 12; ++n) {
      const std::string key = "ach" + std::to_string(n);
      const bool expect = std::find(c.unlocked.begin(), c.unlocked.end(), n) != c.unlocked.end();
      buttonAchivements* e = entry(key);
      ASSERT_NE(e, nullptr) << key;
      EXPECT_EQ(e->gameObject()->name, "b_achi");
      EXPECT_EQ(pref(key), expect ? 1 : 0) << key;
      EXPECT_EQ(e->gameObject()->tag, expect ? "Button" : "Untagged") << key;
      EXPECT_EQ(e->locks.get() == nullptr, expect) << key << ": the lock goes once unlocked";
    }
    // The keys were 0 when this screen loaded. The badge answers to a key that is already 1 at
    // load, as the next test shows.
    EXPECT_FLOAT_EQ(find("redMarkerAchi")->localPosition().x, -9999) << "unlocked now: no badge yet";
  }
}

// ach6 waits to be claimed and ach7 has been claimed before, so one screen shows both states side
// by side.
TEST_F(Achievements, AClaimPaysOnceAndGreysTheEntry) {
  setPref("ach6", 1);
  setPref("ach7", 2);
  setPref("gold", 10);
  setPref("gem", 1);
  loadScreen();
  EXPECT_FLOAT_EQ(find("redMarkerAchi")->localPosition().x, 1.7f) << "unclaimed from an earlier visit";
  EXPECT_FLOAT_EQ(find("redMarkerAchi")->localPosition().y, -0.66f);
  buttonAchivements* claimed = entry("ach7");
  EXPECT_EQ(claimed->gameObject()->tag, "Untagged");
  EXPECT_EQ(claimed->buttn->getComponent<SpriteRenderer>()->color, Color::grey());
  // The picture starts at y = 0.15 and is lifted by 9999, out of view, once the entry is claimed.
  EXPECT_FLOAT_EQ(claimed->img_reward->localPosition().y, 9999.15f);

  buttonAchivements* e = entry("ach6");
  EXPECT_EQ(e->buttn->getComponent<SpriteRenderer>()->color, Color(0, 0.7f, 0, 1));
  e->GetAchiv();
  // Entry 6 pays 100000 gold and 100 gems on top of the 10 and 1 stored above.
  EXPECT_EQ(pref("gold"), 100010);
  EXPECT_EQ(pref("gem"), 101);
  EXPECT_EQ(pref("ach6"), 2);
  EXPECT_EQ(e->gameObject()->tag, "Untagged");
  EXPECT_FLOAT_EQ(e->img_reward->localPosition().y, 9999.15f);
  EXPECT_EQ(e->buttn->getComponent<SpriteRenderer>()->color, Color::grey());
  // The key is 2 by now, for this entry as for ach7, so neither call may pay.
  e->GetAchiv();
  claimed->GetAchiv();
  EXPECT_EQ(pref("gold"), 100010) << "claimed entries pay nothing more";
  EXPECT_EQ(pref("gem"), 101);
}

TEST_F(Achievements, TheRewardTableMatchesTheGame) {
  const int gold[12] = {5000, 10000, 20000, 34000, 50000, 100000, 3000, 6000, 10000, 15000, 30000, 50000};
  const int gems[12] = {20, 30, 40, 55, 75, 100, 10, 15, 20, 30, 50, 70};
  for (int n = 1; n <= 12; ++n) {
    SCOPED_TRACE(n);
    // Starting at 1 makes the twelve entries claimable without StoryLevel or SurvDeath reaching a
    // threshold.
    setPref("ach" + std::to_string(n), 1);
  }
  setPref("gold", 0);
  setPref("gem", 0);
  loadScreen();
  int goldSum = 0, gemSum = 0;
  for (int n = 1; n <= 12; ++n) {
    // Balances are read around each claim, so a wrong amount is reported against its own entry and
    // not just in the total.
    const int g0 = pref("gold"), m0 = pref("gem");
    entry("ach" + std::to_string(n))->GetAchiv();
    EXPECT_EQ(pref("gold") - g0, gold[n - 1]) << n;
    EXPECT_EQ(pref("gem") - m0, gems[n - 1]) << n;
    goldSum += gold[n - 1];
    gemSum += gems[n - 1];
  }
  EXPECT_EQ(pref("gold"), goldSum);
  EXPECT_EQ(pref("gem"), gemSum);
}

}  // namespace
}  // namespace rb::test
