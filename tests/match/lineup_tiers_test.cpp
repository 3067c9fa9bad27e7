// The opponents' set-ups: every tier row's difficulty, weapon and skin bounds, the boosts that
// begin at tier 10 and 11, the five-player tier redraw, fighters without weapons, and the exact
// order of draws, replayed from a copy of the engine's generator.
#include <gtest/gtest.h>

#include <set>

#include "lineup_fixture.h"
#include "match/MainConfig.h"
#include "match/SetBotParams.h"
#include "match/SetBotStoryMode.h"
#include "match/SetBotSurvival.h"

namespace rb::test {
namespace {

// Negative, so it cannot be mistaken for a real index. expectRow puts the loaded catalogue's last
// index in its place; with 30 entries, for example, it stands for 29.
constexpr int kLast = -1;  // the last index of a catalogue

// Both ends of each pair are allowed values. The tier is the stored "winCoef" in the multiplayer
// rows and the kill count in the survival rows. Just the survival test reads the cut.
struct RowCase {
  int tier;
  int dLo, dHi;  // difficulty
  int wLo, wHi;  // weapon index
  int sLo, sHi;  // skin index
  int cut;       // survival health cut
};

// The multiplayer-style rows, tiers of 16 and more read as 15.
const RowCase kParamsRows[] = {
    {0, 8, 8, 1, 1, 0, 0, 0},        {1, 9, 9, 1, 3, 0, 0, 0},     {4, 9, 9, 0, 14, 0, 2, 0},
    {7, 9, 9, 0, 18, 0, 4, 0},       {8, 10, 10, 5, 18, 2, 6, 0},  {9, 8, 10, 5, 21, 3, kLast, 0},
    {10, 9, 10, 10, kLast, 4, kLast, 0}, {11, 9, 10, 11, kLast, 4, kLast, 0},
    {12, 9, 10, 12, kLast, 4, kLast, 0}, {15, 9, 10, 15, kLast, 4, kLast, 0},
    {20, 9, 10, 15, kLast, 4, kLast, 0},
};

// The lowest weapon index stops rising at 17, so 17 and 20 kills share their bounds. The cut falls
// from 60 at no kills to 15 at four, and is 0 from five on.
const RowCase kSurvivalRows[] = {
    {0, 3, 3, 1, 1, 0, 0, 60},  {1, 4, 4, 1, 3, 0, 0, 50},   {2, 4, 4, 1, 5, 0, 1, 40},
    {3, 4, 4, 0, 6, 0, 2, 30},  {4, 5, 5, 0, 14, 0, 2, 15},  {5, 6, 6, 0, 14, 0, 3, 0},
    {6, 8, 8, 0, 14, 0, 4, 0},  {8, 8, 8, 5, 18, 2, 6, 0},   {9, 8, 10, 5, 21, 3, kLast, 0},
    {10, 9, 10, 10, kLast, 4, kLast, 0}, {17, 9, 10, 17, kLast, 4, kLast, 0},
    {20, 9, 10, 17, kLast, 4, kLast, 0},
};

class Lineup : public LineupTest {
protected:
  // An outcome that was not recognised fails here by itself: an unknown skin stays -1 and an
  // unknown weapon copy is -2, both below the lower bounds of the rows. Without a weapon the index
  // is not compared, since it keeps its -1.
  void expectRow(const RowCase& c, const Outcome& o, bool withWeapon) {
    const int wHi = c.wHi == kLast ? lastWeapon() : c.wHi;
    const int sHi = c.sHi == kLast ? lastSkin() : c.sHi;
    EXPECT_GE(o.difficulty, c.dLo);
    EXPECT_LE(o.difficulty, c.dHi);
    if (withWeapon) {
      EXPECT_GE(o.weaponIndex, c.wLo);
      EXPECT_LE(o.weaponIndex, wHi);
    } else {
      EXPECT_EQ(o.weapon, nullptr);
    }
    EXPECT_GE(o.skin, c.sLo);
    EXPECT_LE(o.skin, sHi);
  }
  float skinBonus(const Outcome& o) const { return static_cast<float>(skins()->hpBonusOf(o.skin)); }
  // Measured against the catalogue entry the copy came from, so the weapon must exist and its
  // index must be valid. Callers assert the weapon first, because a null one would be dereferenced
  // here.
  float weaponDamageGain(const Outcome& o) const { return o.weapon->damage - templateOf(o.weaponIndex).damage; }
  // What the set-up added besides the skin's bonus: health 100 before, 165 after and a bonus of 15
  // give 50. It goes negative under a survival cut: 100 before, 55 after and the same bonus give
  // -60.
  float hpGain(const Outcome& o) const { return o.stats->hp - o.hpBefore - skinBonus(o); }
};

TEST_F(Lineup, MultiplayerRowsGiveTheirBoundsAndBoostsFromTiers10And11) {
  for (const RowCase& c : kParamsRows) {
    SCOPED_TRACE("tier " + std::to_string(c.tier));
    // Stored before the set-up component is added, because the component works out its tier in the
    // moment it is added.
    store_.setInt("winCoef", c.tier);
    // Three fights of four opponents give twelve random outcomes per tier to hold against the
    // bounds.
    for (int fight = 0; fight < 3; ++fight) {
      loadLineup(4);
      for (int i = 1; i <= 4; ++i) {
        const Outcome o = setUp<SetBotParams>("BOT" + std::to_string(i));
        expectRow(c, o, true);
        ASSERT_NE(o.weapon, nullptr);
        // A stored 20 is used as 15, and the component's own field shows the tier it really worked
        // with.
        EXPECT_EQ(find("BOT" + std::to_string(i) + "/_BodyMain")->getComponent<SetBotParams>()->winCoef,
                  std::min(c.tier, 15));
        const int w = std::min(c.tier, 15);
        // Tier 10 adds 2 to 15 damage and tier 15 adds 7 to 22.5. The small slack absorbs the
        // rounding of subtracting two floats.
        if (w >= 10) {
          EXPECT_GE(weaponDamageGain(o), static_cast<float>(w - 8) - 1e-3f);
          EXPECT_LE(weaponDamageGain(o), 1.5f * static_cast<float>(w) + 1e-3f);
        } else {
          EXPECT_EQ(o.weapon->damage, templateOf(o.weaponIndex).damage) << "no weapon boost below 10";
        }
        // Tier 11 adds 51 to 120 health and tier 15 adds 55 to 224. The maximum must rise along
        // with the health, or the fighter would start below full.
        if (w >= 11) {
          EXPECT_GE(hpGain(o), static_cast<float>(w + 40));
          EXPECT_LE(hpGain(o), static_cast<float>(w * w - 1));
          EXPECT_EQ(o.stats->maxHp, o.stats->hp);
        } else {
          EXPECT_EQ(hpGain(o), 0) << "no health boost below 11";
        }
        EXPECT_FALSE(find("BOT" + std::to_string(i) + "/_BodyMain")->getComponent<Controll>()->startFight)
            << "the match controller starts these fighters";
      }
    }
  }
}

// A redraw needs all three at once: the five-player flag, weapons, and a stored tier from 10 to
// 13. The cases leave out one condition at a time, and the component's own tier tells whether it
// happened.
TEST_F(Lineup, FivePlayerScenesWithWeaponsRedrawTiers10To13PerFighter) {
  struct Case {
    int stored;
    bool mode5, noweapon;
    bool redrawn;
  };
  const Case cases[] = {{12, true, false, true}, {10, true, false, true}, {13, true, false, true},
                        {14, true, false, false}, {12, true, true, false}, {12, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("winCoef " + std::to_string(c.stored) + (c.mode5 ? " five" : " one") +
                 (c.noweapon ? " without weapons" : ""));
    store_.setInt("winCoef", c.stored);
    // Gathers the tiers of 16 fighters, four fights of four. A redraw must show at least three
    // different values from 8 to 13, while without one the set must hold nothing but the stored
    // tier.
    std::set<int> tiers;
    for (int fight = 0; fight < 4; ++fight) {
      loadLineup(4);
      for (int i = 1; i <= 4; ++i) {
        const std::string root = "BOT" + std::to_string(i);
        // The flags go through the callback because they must be in place before the component is
        // added; set afterwards, they would come too late for the draws.
        const Outcome o = setUp<SetBotParams>(root, [&](SetBotParams& p) {
          p.mode5 = c.mode5;
          p.noweapon = c.noweapon;
        });
        const int tier = find(root + "/_BodyMain")->getComponent<SetBotParams>()->winCoef;
        tiers.insert(tier);
        const RowCase* row = nullptr;
        for (const RowCase& r : kParamsRows) if (r.tier == tier) row = &r;
        if (tier == 13) row = &kParamsRows[std::size(kParamsRows) - 2];  // same bounds as 15 from 13 on
        // Tiers 13 and 14 have no row of their own, so the weapon's lower bound, which equals the
        // tier here, is checked alone. Both come up just in cases with weapons, so the index is a
        // real one.
        if (tier == 13 || tier == 14) {
          EXPECT_GE(o.weaponIndex, tier);
        } else {
          ASSERT_NE(row, nullptr) << tier;
          expectRow(*row, o, !c.noweapon);
        }
        if (tier >= 11) {
          EXPECT_GE(hpGain(o), static_cast<float>(tier + 40));
        } else {
          EXPECT_EQ(hpGain(o), 0);
        }
      }
    }
    if (c.redrawn) {
      EXPECT_GE(tiers.size(), 3u) << "each fighter draws its own tier";
      EXPECT_GE(*tiers.begin(), 8);
      EXPECT_LE(*tiers.rbegin(), 13);
    } else {
      EXPECT_EQ(tiers, std::set<int>{c.stored});
    }
  }
}

// Each expected value comes from a copy of the generator, so one draw too many, too few or out of
// place shifts the numbers after it. Changing the order in the set-up means changing it here too.
TEST_F(Lineup, MultiplayerDrawsComeInTheirOrder) {
  for (bool noweapon : {false, true}) {
    SCOPED_TRACE(noweapon ? "without weapon" : "with weapon");
    store_.setInt("winCoef", 12);
    loadLineup(1);
    // Copied after the scene has loaded and right before the set-up, so that draws made while
    // loading do not count.
    Replay rp{engine_.random()};
    const Outcome o = setUp<SetBotParams>("BOT1", [&](SetBotParams& p) { p.noweapon = noweapon; });
    EXPECT_EQ(o.difficulty, rp.intIn(9, 10));
    // Drawn even when the fighter gets no weapon. Skipping it in that case would put the skin and
    // all later draws one step off.
    const int weapon = rp.intIn(12, lastWeapon());
    EXPECT_EQ(o.skin, rp.intIn(4, lastSkin()));
    // The boosts of the weapon, unlike its index, take no draws at all when there is no weapon;
    // the replay then goes straight on to the health.
    if (!noweapon) {
      ASSERT_EQ(o.weaponIndex, weapon);
      const WeaponMain& t = templateOf(weapon);
      // Tier 12 gives 12 - 8 = 4 up to 1.5 * 12 = 18. No assertion here makes more than one draw,
      // so the order in which its arguments are evaluated does not matter.
      EXPECT_FLOAT_EQ(o.weapon->damage, t.damage + rp.real(4, 18));
      EXPECT_FLOAT_EQ(o.weapon->chanceDisarm, t.chanceDisarm + static_cast<float>(rp.intIn(2, 14)));
      EXPECT_FLOAT_EQ(o.weapon->chanceCrit, t.chanceCrit + static_cast<float>(rp.intIn(2, 15)));
      EXPECT_FLOAT_EQ(o.weapon->critDamage, t.critDamage + rp.real(0.1f, 1.1f));
      EXPECT_FLOAT_EQ(o.weapon->stunCoeficient, t.stunCoeficient + rp.real(0.1f, 1.3f));
      EXPECT_FLOAT_EQ(o.weapon->lifeSteal, t.lifeSteal + static_cast<float>(rp.intIn(1, 15)));
      // Fire comes with one chance in four. The second draw is made just when the first gives 0,
      // so this step uses up one number or two.
      const float fire = rp.intIn(0, 3) == 0 ? static_cast<float>(rp.intIn(6, 47)) : 0.0f;
      EXPECT_FLOAT_EQ(o.weapon->fireDamage, t.fireDamage + fire);
    } else {
      EXPECT_EQ(o.weapon, nullptr);
    }
    // For tier 12 the bounds are 12 + 40 = 52 and 12 * 12 - 1 = 143, the same formulas as in the
    // row test.
    EXPECT_FLOAT_EQ(hpGain(o), static_cast<float>(rp.intIn(52, 143)));
    EXPECT_FLOAT_EQ(o.stats->stunResist, rp.real(-0.1f, -0.8f));
    EXPECT_FLOAT_EQ(o.stats->chanceRevive, static_cast<float>(rp.intIn(1, 6)));
    EXPECT_FLOAT_EQ(o.stats->regenHp, static_cast<float>(rp.intIn(1, 13)));
  }
}

TEST_F(Lineup, SurvivalRowsFollowTheKillCountWithHealthCutsAndActAtOnce) {
  for (const RowCase& c : kSurvivalRows) {
    SCOPED_TRACE("kills " + std::to_string(c.tier));
    for (int fight = 0; fight < 2; ++fight) {
      // The kill target is far beyond the counts used here, so setting the count by hand does not
      // reach it.
      loadLineup(4, {{"survival", true}, {"deathForWin", 9999}});
      // The kill count takes the place of "winCoef" and has to be set before the opponents are,
      // since each set-up reads it as it is added.
      on<MainConfig>("_MainConfig")->deathNum = c.tier;
      for (int i = 1; i <= 4; ++i) {
        const std::string root = "BOT" + std::to_string(i);
        const Outcome o = setUp<SetBotSurvival>(root);
        expectRow(c, o, true);
        EXPECT_TRUE(find(root + "/_BodyMain")->getComponent<Controll>()->startFight);
        EXPECT_EQ(o.stats->maxHp, o.stats->hp) << "full health of the new maximum";
        // Up to ten kills nothing but the cut changes the health: -60 at no kills, 0 from five on.
        // The row of 17 kills is left to the bounds and the full health check.
        if (c.tier <= 10) {
          EXPECT_FLOAT_EQ(hpGain(o), static_cast<float>(-c.cut));
        }
        if (c.tier == 20) {
          EXPECT_GE(hpGain(o), 60);
          EXPECT_LE(hpGain(o), 399);
        }
      }
    }
  }
}

// At 20 kills the weapon's lower bound is held at 17, but the boosts still count from 20: damage
// starts at 20 - 8 = 12, and health runs from 20 + 40 = 60 to 20 * 20 - 1 = 399.
TEST_F(Lineup, SurvivalDrawsComeInTheirOrderAndKeepGrowingPastTheWeaponCap) {
  loadLineup(1, {{"survival", true}, {"deathForWin", 9999}});
  on<MainConfig>("_MainConfig")->deathNum = 20;
  Replay rp{engine_.random()};
  const Outcome o = setUp<SetBotSurvival>("BOT1");
  EXPECT_EQ(o.difficulty, rp.intIn(9, 10));
  ASSERT_EQ(o.weaponIndex, rp.intIn(17, lastWeapon()));
  EXPECT_EQ(o.skin, rp.intIn(4, lastSkin()));
  const WeaponMain& t = templateOf(o.weaponIndex);
  EXPECT_FLOAT_EQ(o.weapon->damage, t.damage + rp.real(12, 34));
  EXPECT_FLOAT_EQ(o.weapon->chanceDisarm, t.chanceDisarm + static_cast<float>(rp.intIn(2, 22)));
  EXPECT_FLOAT_EQ(o.weapon->chanceCrit, t.chanceCrit + static_cast<float>(rp.intIn(2, 23)));
  EXPECT_FLOAT_EQ(o.weapon->critDamage, t.critDamage + rp.real(0.1f, 1.1f));
  EXPECT_FLOAT_EQ(o.weapon->stunCoeficient, t.stunCoeficient + rp.real(0.1f, 1.3f));
  EXPECT_FLOAT_EQ(o.weapon->lifeSteal, t.lifeSteal + static_cast<float>(rp.intIn(1, 23)));
  const float fire = rp.intIn(0, 3) == 0 ? static_cast<float>(rp.intIn(26, 47)) : 0.0f;
  EXPECT_FLOAT_EQ(o.weapon->fireDamage, t.fireDamage + fire);
  EXPECT_FLOAT_EQ(hpGain(o), static_cast<float>(rp.intIn(60, 399)));
  EXPECT_FLOAT_EQ(o.stats->stunResist, rp.real(-0.78f, -0.8f));
  EXPECT_FLOAT_EQ(o.stats->chanceRevive, static_cast<float>(rp.intIn(1, 6)));
  EXPECT_FLOAT_EQ(o.stats->regenHp, static_cast<float>(rp.intIn(20, 39)));
}

// The tier is the level less 16, so level 17 gives 1 and level 40 gives 24. Level 9 would be
// negative; it is read as tier 1 and leaves one line in the log.
TEST_F(Lineup, StoryLevelsAbove16GiveStrongOpponentsInTheirOrder) {
  struct Case {
    const char* level;
    int tier;
    bool noweapon;
  };
  const Case cases[] = {{"17", 1, false}, {"40", 24, false}, {"40", 24, true}, {"9", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("level ") + c.level + (c.noweapon ? " without weapon" : ""));
    store_.setString("StoryLevel", c.level);
    loadLineup(1, {{"StoryMode", true}});
    // Drops the lines logged while loading, so that the count below is that of the set-up alone.
    takeLogLines();
    Replay rp{engine_.random()};
    const Outcome o = setUp<SetBotStoryMode>("BOT1", [&](SetBotStoryMode& p) { p.noweapon = c.noweapon; });
    const float s = static_cast<float>(c.tier);
    EXPECT_EQ(find("BOT1/_BodyMain")->getComponent<SetBotStoryMode>()->winCoef, c.tier);
    EXPECT_EQ(logged("not above 16").size(), std::string(c.level) == "9" ? 1u : 0u);
    EXPECT_EQ(o.difficulty, rp.intIn(9, 10));
    // As in the multiplayer set-up, the index is drawn with or without a weapon.
    const int weapon = rp.intIn(14, lastWeapon());
    EXPECT_EQ(o.skin, rp.intIn(1, lastSkin()));
    if (!c.noweapon) {
      ASSERT_EQ(o.weaponIndex, weapon);
      const WeaponMain& t = templateOf(weapon);
      // Tier 24 adds 7.2 to 26.4 damage and tier 1 adds 0.3 to 1.1.
      EXPECT_FLOAT_EQ(o.weapon->damage, t.damage + rp.real(0.3f * s, 1.1f * s));
      // At tier 1 both bounds are 1. The replay still asks the generator, because real, unlike
      // intIn, has no shortcut for equal bounds.
      EXPECT_FLOAT_EQ(o.weapon->chanceDisarm, t.chanceDisarm + rp.real(1, std::min(s, 30.0f)));
      EXPECT_FLOAT_EQ(o.weapon->chanceCrit, t.chanceCrit + rp.real(1, std::min(s, 70.0f)));
      EXPECT_FLOAT_EQ(o.weapon->critDamage, t.critDamage + rp.real(0.1f, std::min(s / 20.1f, 1.5f)));
      EXPECT_FLOAT_EQ(o.weapon->stunCoeficient, t.stunCoeficient + rp.real(0.1f, std::min(s / 30.1f, 1.5f)));
      // The upper bound is a whole-number division: 8 at tier 24, but 0 at tier 1, where the range
      // runs downwards from 1.
      EXPECT_FLOAT_EQ(o.weapon->lifeSteal, t.lifeSteal + rp.real(1, static_cast<float>(c.tier / 3)));
      const float fire = rp.intIn(0, 3) == 0 ? rp.real(2, s) : 0.0f;
      EXPECT_FLOAT_EQ(o.weapon->fireDamage, t.fireDamage + fire);
    } else {
      EXPECT_EQ(o.weapon, nullptr);
    }
    // Tier 24 gains 106 to 154 and tier 1 gains 14 to 16; the 10 is added outside the draw.
    EXPECT_FLOAT_EQ(hpGain(o), rp.real(4 * s, 6 * s) + 10);
    EXPECT_EQ(o.stats->maxHp, o.stats->hp);
    // Both ends are capped. Tier 24 would give -0.9 and -1.35 and is held to -0.78 and -0.8, while
    // tier 1 stays below the caps with about -0.13 and -0.2.
    EXPECT_FLOAT_EQ(o.stats->stunResist, rp.real(-std::min(s / 30 + 0.1f, 0.78f), std::max((s + 3) / -20, -0.8f)));
    EXPECT_FLOAT_EQ(o.stats->chanceRevive, static_cast<float>(rp.intIn(1, 6)));
    EXPECT_FLOAT_EQ(o.stats->regenHp, rp.real(0.7f * s * 0.2f, 0.7f * s));
    EXPECT_TRUE(find("BOT1/_BodyMain")->getComponent<Controll>()->startFight);
  }
}

}  // namespace
}  // namespace rb::test
