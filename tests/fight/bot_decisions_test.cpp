// A computer fighter's decisions: the difficulty table, what it draws over many decisions and
// for how long, the throw roll, and the weapon it goes after while unarmed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/physics/RigidBody2D.h"
#include "fight/BOT.h"
#include "fight/Controll.h"
#include "fight/fixtures/FightScene.h"

namespace rb::test {
namespace {

// One column of the difficulty table, and the share of each kind of action it should give an
// armed fighter: attack (0), wander (1), pause (below 0), re-aim (2 and above).
struct Level {
  int dif;
  int min, max;
  float attackDelay, moveDelay;
  double attack, wander, pause, reAim;
};

const Level kLevels[] = {
    {0, -3, 5, 3.0f, 2.5f, 1 / 8.0, 1 / 8.0, 3 / 8.0, 3 / 8.0},
    {1, -3, 5, 2.0f, 2.5f, 1 / 8.0, 1 / 8.0, 3 / 8.0, 3 / 8.0},
    {2, -2, 5, 2.0f, 2.0f, 1 / 7.0, 1 / 7.0, 2 / 7.0, 3 / 7.0},
    {3, -1, 4, 1.0f, 2.0f, 1 / 5.0, 1 / 5.0, 1 / 5.0, 2 / 5.0},
    {4, -1, 3, 1.0f, 2.0f, 1 / 4.0, 1 / 4.0, 1 / 4.0, 1 / 4.0},
    {5, -1, 3, 1.5f, 1.8f, 1 / 4.0, 1 / 4.0, 1 / 4.0, 1 / 4.0},
    {6, -1, 2, 2.5f, 1.5f, 1 / 3.0, 1 / 3.0, 1 / 3.0, 0},
    {7, 0, 2, 3.0f, 1.5f, 1 / 2.0, 1 / 2.0, 0, 0},
    {8, 0, 2, 4.0f, 1.5f, 1 / 2.0, 1 / 2.0, 0, 0},
    {9, 0, 2, 5.0f, 1.7f, 1 / 2.0, 1 / 2.0, 0, 0},
    {10, 0, 1, 1.0f, 1.5f, 1, 0, 0, 0},
};

class BotDecisions : public FightSceneTest {
protected:
  // "BOT1" at the origin, the player 10 to its right; armed with "Sword" unless told otherwise;
  // extra objects (free weapons) as given. Its start has run when this returns.
  void loadBot(bool armed, const json& botFields = json::object(), std::vector<json> extra = {}) {
    FighterSpec me;
    me.root = "BOT1";
    me.bot = true;
    if (armed) me.weapon = "Sword";
    FighterSpec hero;
    hero.at = {10, 0};
    extra.push_back(botFighter(me, botFields));
    extra.push_back(fighter(hero));
    if (armed) {
      WeaponSpec sword;
      sword.at = {-1.6f, 0};
      sword.holder = "BOT1/_BodyMain";
      extra.push_back(weapon(sword));
    }
    extra.push_back(mainConfig({"HERO/_BodyMain", "BOT1/_BodyMain"}));
    load(extra);
    frames(1);
    bot_ = on<BOT>("BOT1/_BodyMain");
    ASSERT_NE(bot_, nullptr);
  }
  float mass() const { return on<RigidBody2D>("BOT1/_BodyMain")->mass; }
  Vec2 bodyAt() const { return find("BOT1/_BodyMain")->position().xy(); }

  BOT* bot_ = nullptr;
};

// A free weapon lying far from everybody, so nobody picks it up by touch.
json freeWeapon(const std::string& name, Vec2 at) {
  WeaponSpec w;
  w.name = name;
  w.at = at;
  return weapon(w);
}

TEST_F(BotDecisions, DifficultyTableColumnsAndValuesOutsideItLeaveTheLastColumn) {
  loadBot(true);
  for (const Level& l : kLevels) {
    SCOPED_TRACE("difficulty " + std::to_string(l.dif));
    bot_->SetBotDifficult(l.dif);
    EXPECT_EQ(bot_->Difficult, l.dif);
    EXPECT_EQ(bot_->actionMin(), l.min);
    EXPECT_EQ(bot_->actionMax(), l.max);
    EXPECT_FLOAT_EQ(bot_->attackDelay(), l.attackDelay);
    EXPECT_FLOAT_EQ(bot_->moveDelay(), l.moveDelay);
  }
  // Set after column 10; these are stored but copy nothing.
  for (int outside : {-1, 11, 100, -100}) {
    SCOPED_TRACE("difficulty " + std::to_string(outside));
    bot_->SetBotDifficult(outside);
    EXPECT_EQ(bot_->Difficult, outside);
    EXPECT_EQ(bot_->actionMin(), 0);
    EXPECT_EQ(bot_->actionMax(), 1);
    EXPECT_FLOAT_EQ(bot_->attackDelay(), 1.0f);
    EXPECT_FLOAT_EQ(bot_->moveDelay(), 1.5f);
  }
  bot_->SetBotDifficult(3);
  bot_->SetBotDifficult(-1);
  EXPECT_EQ(bot_->actionMin(), -1);
  EXPECT_EQ(bot_->actionMax(), 4);
}

TEST_F(BotDecisions, ScenePreparationAppliesTheDifficultyOfTheSceneData) {
  loadBot(true, {{"Difficult", 8}});
  EXPECT_EQ(bot_->actionMin(), 0);
  EXPECT_EQ(bot_->actionMax(), 2);
  EXPECT_FLOAT_EQ(bot_->attackDelay(), 4.0f);
  EXPECT_FLOAT_EQ(bot_->moveDelay(), 1.5f);
}

// Over many seeded decisions of an armed fighter: the share of each kind of action, and for each
// decision its duration and the body's mass.
TEST_F(BotDecisions, ArmedActionMixDurationAndMassAtEveryDifficulty) {
  loadBot(true);
  constexpr int kDraws = 2400;
  for (const Level& l : kLevels) {
    SCOPED_TRACE("difficulty " + std::to_string(l.dif));
    bot_->SetBotDifficult(l.dif);
    int attack = 0, wander = 0, pause = 0, reAim = 0, badDuration = 0, badMass = 0, badWay = 0;
    for (int i = 0; i < kDraws; ++i) {
      bot_->Decide();
      const int a = bot_->currentAction();
      const float t = bot_->actionTimeLeft();
      ASSERT_GE(a, l.min);
      ASSERT_LT(a, l.max);
      EXPECT_EQ(bot_->weaponGoal(), nullptr) << "armed: no weapon goal";
      float lo = 0, hi = 0;
      if (a < 0) {
        ++pause;
        lo = l.moveDelay / 3;
        hi = l.moveDelay;
      } else if (a == 0) {
        ++attack;
        lo = l.attackDelay / 2;
        hi = l.attackDelay;
      } else {
        ++(a == 1 ? wander : reAim);
        lo = 0.2f;
        hi = l.moveDelay / 2;
        const Vec2 w = bot_->movement();
        if (!(std::abs(w.x) <= 1 && std::abs(w.y) <= 1) || (w.x == 0 && w.y == 0)) ++badWay;
      }
      if (!(t >= lo - 1e-6f && t <= hi + 1e-6f)) ++badDuration;
      if (mass() != (a >= 0 ? 1.0f : 0.5f)) ++badMass;
    }
    EXPECT_EQ(badDuration, 0);
    EXPECT_EQ(badMass, 0);
    EXPECT_EQ(badWay, 0) << "a wander or re-aim draws a way inside the unit box";
    const double n = kDraws;
    EXPECT_NEAR(attack / n, l.attack, 0.04);
    EXPECT_NEAR(wander / n, l.wander, 0.04);
    EXPECT_NEAR(pause / n, l.pause, 0.04);
    EXPECT_NEAR(reAim / n, l.reAim, 0.04);
    // What must never happen at all.
    if (l.pause == 0) {
      EXPECT_EQ(pause, 0);
    }
    if (l.reAim == 0) {
      EXPECT_EQ(reAim, 0);
    }
    if (l.wander == 0) {
      EXPECT_EQ(wander, 0);
    }
  }
}

TEST_F(BotDecisions, ThrowRollOnlyWhenItMayDropItsWeapon) {
  for (bool mayDrop : {false, true}) {
    SCOPED_TRACE(mayDrop ? "CanDropWeapon" : "cannot drop");
    loadBot(true, {{"Difficult", 10}, {"CanDropWeapon", mayDrop}});
    std::map<int, int> rolls;
    constexpr int kDraws = 1650;
    for (int i = 0; i < kDraws; ++i) {
      bot_->Decide();
      ASSERT_EQ(bot_->currentAction(), BOT::kAttack);
      ++rolls[bot_->dropRoll()];
    }
    if (!mayDrop) {
      EXPECT_EQ(rolls.size(), 1u);
      EXPECT_EQ(rolls[10], kDraws);
    } else {
      EXPECT_EQ(rolls.size(), 11u) << "every roll from 0 to 10";
      EXPECT_EQ(rolls.begin()->first, 0);
      EXPECT_EQ(rolls.rbegin()->first, 10);
      EXPECT_NEAR(rolls[0] / double(kDraws), 1 / 11.0, 0.03);
    }
  }
}

// Unarmed, every decision is a weapon search at half mass for a pause's duration, whatever the
// difficulty would have drawn; armed again, it draws as before and forgets the goal.
TEST_F(BotDecisions, UnarmedAlwaysSeeksAtHalfMass) {
  for (int dif : {0, 6, 7, 10}) {
    SCOPED_TRACE("difficulty " + std::to_string(dif));
    loadBot(false, {{"Difficult", dif}}, {freeWeapon("Loose", {60, 40})});
    const float moveDelay = bot_->moveDelay();
    for (int i = 0; i < 300; ++i) {
      bot_->Decide();
      ASSERT_EQ(bot_->currentAction(), BOT::kSeekWeapon);
      ASSERT_EQ(mass(), 0.5f);
      ASSERT_GE(bot_->actionTimeLeft(), moveDelay / 3 - 1e-6f);
      ASSERT_LE(bot_->actionTimeLeft(), moveDelay + 1e-6f);
      ASSERT_EQ(bot_->weaponGoal(), find("Loose"));
    }
    on<Controll>("BOT1/_BodyMain")->SetWeapon(find("Loose"));
    bot_->Decide();
    EXPECT_NE(bot_->currentAction(), BOT::kSeekWeapon);
    EXPECT_GE(bot_->currentAction(), bot_->actionMin());
    EXPECT_EQ(bot_->weaponGoal(), nullptr);
  }
}

TEST_F(BotDecisions, SeekingWalksStraightAtTheWeaponWithinTheUnitBox) {
  struct Case {
    Vec2 weaponAt;
    Vec2 boxed;  // the movement once kept within [-1, 1] on each axis
  };
  const Case cases[] = {{{-40, 20}, {-1, 0.5f}}, {{30, -60}, {0.5f, -1}}, {{50, 50}, {1, 1}}, {{0.5f, -60}, {0.5f / 60, -1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "weapon at " << c.weaponAt.x << ", " << c.weaponAt.y);
    // The first frame already decided: unarmed, so it went for the only free weapon.
    loadBot(false, {{"Difficult", 4}}, {freeWeapon("Loose", c.weaponAt)});
    EXPECT_EQ(bot_->currentAction(), BOT::kSeekWeapon);
    EXPECT_EQ(bot_->weaponGoal(), find("Loose"));
    EXPECT_NEAR(bot_->movement().x, c.boxed.x, 1e-5f);
    EXPECT_NEAR(bot_->movement().y, c.boxed.y, 1e-5f);
    // Speed 10 x physics step 0.02 x 10.
    const Vec2 v = on<RigidBody2D>("BOT1/_BodyMain")->getVelocity();
    EXPECT_NEAR(v.x, c.boxed.x * 2, 1e-4f);
    EXPECT_NEAR(v.y, c.boxed.y * 2, 1e-4f);
  }
}

// The weapon kept as the goal and the one walked toward are two separate draws.
TEST_F(BotDecisions, WeaponGoalAndWayAreIndependentDraws) {
  const Vec2 spots[] = {{60, 0}, {0, 60}, {-60, 0}};
  loadBot(false, {}, {freeWeapon("W0", spots[0]), freeWeapon("W1", spots[1]), freeWeapon("W2", spots[2])});
  std::set<const GameObject*> goals;
  std::set<int> ways;
  int differ = 0;
  constexpr int kDraws = 600;
  for (int i = 0; i < kDraws; ++i) {
    bot_->FindFreeWeapon();
    const GameObject* goal = bot_->weaponGoal();
    ASSERT_NE(goal, nullptr);
    goals.insert(goal);
    int way = -1;
    for (int k = 0; k < 3; ++k)
      if ((bot_->movement() - (spots[k] - bodyAt())).length() < 1e-3f) way = k;
    ASSERT_GE(way, 0) << "the way leads to one of the free weapons";
    ways.insert(way);
    if (goal != find("W" + std::to_string(way))) ++differ;
  }
  EXPECT_EQ(goals.size(), 3u);
  EXPECT_EQ(ways.size(), 3u);
  EXPECT_NEAR(differ / double(kDraws), 2 / 3.0, 0.06);

  // Armed, it looks for nothing.
  const GameObject* goal = bot_->weaponGoal();
  const Vec2 way = bot_->movement();
  on<Controll>("BOT1/_BodyMain")->SetWeapon(find("W0"));
  bot_->FindFreeWeapon();
  EXPECT_EQ(bot_->weaponGoal(), goal);
  EXPECT_EQ(bot_->movement(), way);
}

// The goal is kept from decision to decision; a new one is drawn when it has gone or after ten
// seconds.
TEST_F(BotDecisions, WeaponGoalRenewedWhenGoneOrStale) {
  loadBot(false, {{"Difficult", 0}}, {freeWeapon("W0", {90, 0}), freeWeapon("W1", {-90, 0})});
  GameObject* first = bot_->weaponGoal();
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(bot_->weaponGoalTimeLeft(), 10);

  frames(1);
  const float left = bot_->weaponGoalTimeLeft();
  bot_->Decide();
  EXPECT_EQ(bot_->weaponGoal(), first);
  EXPECT_FLOAT_EQ(bot_->weaponGoalTimeLeft(), left) << "kept: no new draw";

  const std::string firstName = first->name;
  engine_.destroy(first);
  frames(1);
  bot_->Decide();
  GameObject* second = bot_->weaponGoal();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second->name, firstName) << "the one left";
  EXPECT_FLOAT_EQ(bot_->weaponGoalTimeLeft(), 10);

  // Ten seconds on the same goal: the next decision draws again, not one before.
  bool renewed = false;
  for (int guard = 0; guard < 700 && !renewed; ++guard) {
    const float before = bot_->weaponGoalTimeLeft();
    frames(1);
    const float after = bot_->weaponGoalTimeLeft();
    if (after > before) {
      // Its own decision in this frame, after the timer ran out.
      EXPECT_LT(before - 0.02f, 1e-4f) << "renewed with " << before << " s left";
      EXPECT_FLOAT_EQ(after, 10);
      renewed = true;
    } else if (after < 0) {
      bot_->Decide();
      EXPECT_FLOAT_EQ(bot_->weaponGoalTimeLeft(), 10);
      renewed = true;
    }
  }
  EXPECT_TRUE(renewed);
  EXPECT_EQ(bot_->weaponGoal(), second) << "the only free weapon left";
}

// Nothing free to pick up: it wanders, says so once, and takes a weapon as soon as one lies free.
TEST_F(BotDecisions, NoFreeWeaponWandersLogsOnceAndLooksAgain) {
  WeaponSpec later;
  later.name = "Later";
  later.at = {70, 0};
  later.withOnWeapon = false;  // nothing turns it free by itself
  json held = weapon(later);
  held["tag"] = "Weapon";
  loadBot(false, {{"Difficult", 5}}, {held});
  std::set<std::pair<float, float>> ways;
  for (int i = 0; i < 40; ++i) {
    bot_->Decide();
    ASSERT_EQ(bot_->currentAction(), BOT::kSeekWeapon);
    ASSERT_EQ(bot_->weaponGoal(), nullptr);
    const Vec2 w = bot_->movement();
    ASSERT_LE(std::abs(w.x), 1.0f);
    ASSERT_LE(std::abs(w.y), 1.0f);
    ways.insert({w.x, w.y});
  }
  EXPECT_GT(ways.size(), 30u) << "a new random way at every decision";
  frames(250);  // five seconds of its own decisions
  EXPECT_EQ(bot_->currentAction(), BOT::kSeekWeapon);
  EXPECT_EQ(logged("no weapon tagged \"WeaponFree\"").size(), 1u);

  find("Later")->tag = "WeaponFree";
  bot_->Decide();
  EXPECT_EQ(bot_->weaponGoal(), find("Later"));
  const Vec2 expected = find("Later")->position().xy() - bodyAt();
  EXPECT_NEAR(bot_->movement().x, expected.x, 1e-3f);
  EXPECT_NEAR(bot_->movement().y, expected.y, 1e-3f);
  EXPECT_TRUE(logged("WeaponFree").empty());
}

}  // namespace
}  // namespace rb::test
