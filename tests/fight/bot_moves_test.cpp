// A computer fighter in its scene: its preparation, whom it picks as enemy, how often it measures
// the distance, turning round when stuck, steering after its pivot while attacking, the throw,
// and what it does once its enemy has died.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/RigidBody2D.h"
#include "fight/BOT.h"
#include "fight/BotMovePivot.h"
#include "fight/Controll.h"
#include "fight/Stats.h"
#include "fight/WeaponMain.h"
#include "match/MainConfig.h"
#include "fight/fixtures/FightScene.h"

namespace rb::test {
namespace {

class BotMoves : public FightSceneTest {
protected:
  BOT* bot(const std::string& root = "BOT1") const { return on<BOT>(root + "/_BodyMain"); }
  GameObject* body(const std::string& root) const { return find(root + "/_BodyMain"); }
  RigidBody2D* rigid(const std::string& root = "BOT1") const { return on<RigidBody2D>(root + "/_BodyMain"); }

  static FighterSpec fighterAt(const std::string& root, Vec2 at, float speed = 10, const std::string& weapon = "") {
    FighterSpec s;
    s.weapon = weapon;
    s.root = root;
    s.at = at;
    s.bot = true;
    s.speed = speed;
    return s;
  }
  static json heldSword(const std::string& name, const std::string& root, Vec2 at) {
    WeaponSpec w;
    w.name = name;
    w.at = at;
    w.holder = root + "/_BodyMain";
    return weapon(w);
  }
};

TEST_F(BotMoves, PreparationTakesSpeedMarksTheBodyAndRidesItsOwnPivot) {
  FighterSpec a = fighterAt("BOT1", {12, 3}, 7);
  a.bot = false;  // the BOT says what it is
  FighterSpec b = fighterAt("BOT2", {-12, 0});
  FighterSpec c = fighterAt("BOT3", {0, 30});
  load({botFighter(a, {{"Difficult", 4}}), botFighter(b, {{"Difficult", 9}, {"skinNum", 2}}), botFighter(c),
        mainConfig({"BOT3/_BodyMain", "BOT1/_BodyMain", "BOT2/_BodyMain"})});
  frames(1);

  EXPECT_FLOAT_EQ(bot("BOT1")->startSpeed(), 7);
  EXPECT_TRUE(on<Controll>("BOT1/_BodyMain")->bot);
  EXPECT_FLOAT_EQ(bot("BOT1")->attackDelay(), 1.0f);
  EXPECT_FLOAT_EQ(bot("BOT2")->attackDelay(), 5.0f);

  // Each fighter its own copy of the template, riding on its body, its point handed back.
  const std::vector<GameObject*> copies = named("BotMovePivot(Clone)");
  EXPECT_EQ(copies.size(), 3u);
  for (const char* root : {"BOT1", "BOT2", "BOT3"}) {
    SCOPED_TRACE(root);
    GameObject* mine = bot(root)->movePivot.get();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->name, "BotMovePivot(Clone)");
    const BotMovePivot* pivot = bot(root)->pivotComponent();
    ASSERT_NE(pivot, nullptr);
    EXPECT_EQ(pivot->gameObject(), mine);
    EXPECT_EQ(pivot->parents.get(), body(root));
    EXPECT_EQ(bot(root)->pivotMove.get(), mine->findChild("pivot"));
    EXPECT_EQ(mine->position(), body(root)->position());
  }
  EXPECT_NE(bot("BOT1")->movePivot.get(), bot("BOT2")->movePivot.get());

  // Nearest other fighter: BOT1 and BOT2 are 24 apart, BOT3 farther from both.
  EXPECT_EQ(bot("BOT1")->targetPlayer.get(), body("BOT2"));
  EXPECT_EQ(bot("BOT1")->pivotComponent()->target.get(), body("BOT2"));
  EXPECT_EQ(bot("BOT2")->targetPlayer.get(), body("BOT1"));

  // Only skinNum 1 or more puts a skin on (no catalogue in this scene: one line says so).
  const std::vector<std::string> skins = logged("Controll.SetSkin");
  ASSERT_EQ(skins.size(), 1u);
  EXPECT_NE(skins[0].find("skin 2"), std::string::npos) << skins[0];
}

TEST_F(BotMoves, FindTargetPicksTheNearestOtherFighterAndTiesKeepTheEarlier) {
  struct Case {
    const char* what;
    Vec2 a, b;
    std::vector<std::string> order;  // the players list
    const char* expected;            // a root, or "Dummy": left as it was
  };
  const Case cases[] = {
      {"nearest wins", {10, 0}, {0, -5}, {"A", "B", "BOT1"}, "B"},
      {"tie: the earlier entry", {10, 0}, {-10, 0}, {"A", "B", "BOT1"}, "A"},
      {"tie the other way round", {10, 0}, {-10, 0}, {"B", "A", "BOT1"}, "B"},
      {"itself never, even first", {10, 0}, {0, 40}, {"BOT1", "B", "A"}, "A"},
      {"999 away still counts", {999, 0}, {0, 1500}, {"A", "B", "BOT1"}, "A"},
      {"nobody within 999.01: unchanged", {999.02f, 0}, {0, -1200}, {"A", "B", "BOT1"}, "Dummy"},
      {"alone in the list: unchanged", {10, 0}, {0, 5}, {"BOT1"}, "Dummy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> bodies;
    for (const std::string& r : c.order) bodies.push_back(r + "/_BodyMain");
    load({{{"name", "Dummy"}, {"position", {3, 3}}},
          botFighter(fighterAt("BOT1", {0, 0}, 0), {{"targetPlayer", {{"ref", "Dummy"}}}}), fighter(fighterAt("A", c.a)),
          fighter(fighterAt("B", c.b)), mainConfig(bodies)});
    frames(1);
    const std::string expected = c.expected;
    if (expected == "Dummy") {
      EXPECT_EQ(bot()->targetPlayer.get(), find("Dummy"));
      EXPECT_EQ(bot()->pivotComponent()->target.get(), nullptr);
    } else {
      EXPECT_EQ(bot()->targetPlayer.get(), body(expected));
      EXPECT_EQ(bot()->pivotComponent()->target.get(), body(expected));
    }
  }
}

// Two computer fighters nearer each other than the player go for each other; once one has gone
// the other turns to the player.
TEST_F(BotMoves, ComputerFightersNearEachOtherFightEachOther) {
  load({fighter(FighterSpec{}), botFighter(fighterAt("BOT1", {20, 0}, 10, "S1"), {{"Difficult", 10}}), heldSword("S1", "BOT1", {18.4f, 0}),
        botFighter(fighterAt("BOT2", {26, 0}, 10, "S2"), {{"Difficult", 10}}), heldSword("S2", "BOT2", {27.6f, 0}),
        mainConfig({"HERO/_BodyMain", "BOT1/_BodyMain", "BOT2/_BodyMain"})});
  frames(1);
  EXPECT_EQ(bot("BOT1")->targetPlayer.get(), body("BOT2"));
  EXPECT_EQ(bot("BOT2")->targetPlayer.get(), body("BOT1"));
  EXPECT_EQ(bot("BOT2")->pivotComponent()->target.get(), body("BOT1"));

  // Always attacking, each closes in on the other.
  frames(25);
  EXPECT_EQ(bot("BOT1")->currentAction(), BOT::kAttack);
  EXPECT_LT(bot("BOT1")->measuredDistance(), 6) << "measured 6 apart at first";
  EXPECT_GT(body("BOT1")->position().x, 20);
  EXPECT_LT(body("BOT2")->position().x, 26);

  // Gone: its entry is empty for the rest of this frame, then the controller puts the player's
  // body in its place.
  engine_.destroy(body("BOT2"));
  frames(1);
  const MainConfig* match = on<MainConfig>("_MainConfig");
  ASSERT_EQ(match->players[2].get(), nullptr);
  bot("BOT1")->FindTarget();
  EXPECT_EQ(bot("BOT1")->targetPlayer.get(), body("HERO"));
  EXPECT_EQ(bot("BOT1")->pivotComponent()->target.get(), body("HERO"));
  frames(1);
  ASSERT_EQ(match->players[2].get(), body("HERO"));
  bot("BOT1")->FindTarget();
  EXPECT_EQ(bot("BOT1")->targetPlayer.get(), body("HERO"));
}

// Every third of a second, and kept at its last value once the enemy is gone.
TEST_F(BotMoves, DistanceMeasuredEveryThirdOfASecondAndKeptWhenTheEnemyGoes) {
  load({fighter(fighterAt("HERO", {10, 0})), botFighter(fighterAt("BOT1", {0, 0}, 0), {{"Difficult", 3}}),
        mainConfig({"HERO/_BodyMain", "BOT1/_BodyMain"})});
  frames(1);
  EXPECT_NEAR(bot()->measuredDistance(), 10, 1e-4f);
  find("HERO")->setPosition({10, 0, 0});  // the whole ragdoll, so no hinge pulls the body back
  frames(15);  // 0.3 s
  EXPECT_NEAR(bot()->measuredDistance(), 10, 1e-4f);
  frames(3);
  EXPECT_NEAR(bot()->measuredDistance(), 20, 0.05f);
  engine_.destroy(body("HERO"));
  frames(60);
  EXPECT_EQ(bot()->targetPlayer.get(), nullptr);
  EXPECT_NEAR(bot()->measuredDistance(), 20, 0.05f);
}

// Walking toward a far weapon: a body that has not got 1 away 0.7 s after the decision turns its
// way round; one that walks freely keeps it.
TEST_F(BotMoves, StuckCheckTurnsTheWayRound) {
  struct Case {
    float speed;
    bool turned;
  };
  for (const Case c : {Case{0, true}, Case{20, false}}) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed);
    WeaponSpec far;
    far.name = "Far";
    far.at = {60, 0};
    load({fighter(fighterAt("HERO", {0, 40})), botFighter(fighterAt("BOT1", {0, 0}, c.speed), {{"Difficult", 0}}), weapon(far),
          mainConfig({"HERO/_BodyMain", "BOT1/_BodyMain"})});
    frames(1);  // the first decision: unarmed, so seeking
    ASSERT_EQ(bot()->currentAction(), BOT::kSeekWeapon);
    // At difficulty 0 a search lasts 2.5 / 3 s at least: no new decision below.
    ASSERT_GE(bot()->actionTimeLeft(), 0.83f);
    EXPECT_EQ(bot()->movement(), Vec2(1, 0));
    frames(30);
    EXPECT_EQ(bot()->movement(), Vec2(1, 0)) << "before 0.7 s";
    frames(10);
    ASSERT_GT(bot()->actionTimeLeft(), 0);
    EXPECT_EQ(bot()->movement(), c.turned ? Vec2(-1, 0) : Vec2(1, 0));
    EXPECT_NEAR(rigid()->getVelocity().x, bot()->movement().x * c.speed * 0.2f, 1e-4f);
  }
}

// Attacking, it steers straight at its pivot's point (not kept within the unit box); out of reach
// it keeps the pivot pointing at the enemy.
TEST_F(BotMoves, AttackSteersAfterThePivotPoint) {
  load({fighter(fighterAt("HERO", {30, 0})), botFighter(fighterAt("BOT1", {0, 0}, 10, "Sword"), {{"Difficult", 10}}),
        heldSword("Sword", "BOT1", {-1.6f, 0}), mainConfig({"HERO/_BodyMain", "BOT1/_BodyMain"})});
  for (int i = 0; i < 10; ++i) {
    frames(1);
    ASSERT_EQ(bot()->currentAction(), BOT::kAttack);
    // Out of reach: the pivot was told to re-aim this frame (0.4 less one frame of its own).
    EXPECT_NEAR(bot()->pivotComponent()->phaseTimer(), 0.38f, 1e-4f);
    const Vec2 way = bot()->movement();
    const Vec2 v = rigid()->getVelocity();
    EXPECT_NEAR(v.x, way.x * 2, 1e-4f);
    EXPECT_NEAR(v.y, way.y * 2, 1e-4f);
  }
  const float reach = bot()->pivotMove.get()->localPosition().length();
  ASSERT_GT(reach, 1.0f) << "the pivot's point must sit more than 1 out to tell boxing apart";
  EXPECT_NEAR(bot()->movement().x, reach, 0.2f) << "straight at the enemy, full length";
  EXPECT_NEAR(bot()->movement().y, 0, 0.05f);
  EXPECT_GT(body("BOT1")->position().x, 0.4f) << "about 4 a second for nine steps";
}

// The throw needs an attack whose roll was 0, a swinging weapon and the enemy between 22 and 27
// away; otherwise within reach it attacks as usual, and out of reach it re-aims.
TEST_F(BotMoves, ThrowOnlyOnARollOfZeroBetweenTwentyTwoAndTwentySeven) {
  struct Case {
    const char* what;
    float distance;
    bool mayDrop;
    bool rollZero;
    bool swinging;
    bool thrown;
    bool reAimed;
  };
  const Case cases[] = {
      {"24 away, roll 0", 24, true, true, true, true, false},
      {"26.5 away, roll 0", 26.5f, true, true, true, true, false},
      {"22.5 away, roll 0", 22.5f, true, true, true, true, false},
      {"21 away, roll 0: too near", 21, true, true, true, false, false},
      {"28 away, roll 0: out of reach", 28, true, true, true, false, true},
      {"24 away, other roll", 24, true, false, true, false, true},
      {"24 away, weapon at rest", 24, true, true, false, false, false},
      {"24 away, may not drop", 24, false, false, true, false, true},
      {"10 away, other roll: plain attack", 10, true, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load({fighter(fighterAt("HERO", {c.distance, 0})),
          botFighter(fighterAt("BOT1", {0, 0}, 10, "Sword"), {{"Difficult", 10}, {"CanDropWeapon", c.mayDrop}}),
          heldSword("Sword", "BOT1", {-1.6f, 0}), mainConfig({"HERO/_BodyMain", "BOT1/_BodyMain"})});
    frames(1);  // measured at once; the next measure is a third of a second away
    ASSERT_NEAR(bot()->measuredDistance(), c.distance, 1e-3f);
    GameObject* sword = find("Sword");
    auto* swordBody = sword->getComponent<RigidBody2D>();
    swordBody->setVelocity({0, 0});
    for (int i = 0; i < 300 && (bot()->dropRoll() == 0) != c.rollZero; ++i) bot()->Decide();
    ASSERT_EQ(bot()->dropRoll() == 0, c.rollZero);
    ASSERT_EQ(bot()->currentAction(), BOT::kAttack);
    if (c.swinging) swordBody->setVelocity({0, 5});
    frames(1);

    auto* control = on<Controll>("BOT1/_BodyMain");
    EXPECT_EQ(control->weapon.get() == nullptr, c.thrown);
    // Re-aimed in this frame: 0.4 less one frame of the pivot's own.
    const float pivotTimer = bot()->pivotComponent()->phaseTimer();
    if (c.reAimed) {
      EXPECT_NEAR(pivotTimer, 0.38f, 1e-4f);
    } else {
      EXPECT_GT(std::abs(pivotTimer - 0.38f), 0.01f) << "not re-aimed";
    }
    if (c.thrown) {
      EXPECT_EQ(bot()->currentAction(), -1);
      EXPECT_EQ(bot()->actionTimeLeft(), 0);
      EXPECT_FLOAT_EQ(rigid()->mass, 0.5f);
      const Vec2 v = swordBody->getVelocity();
      EXPECT_NEAR(v.x, 20, 0.05f) << "toward the enemy, the direction kept within the unit box";
      EXPECT_NEAR(v.y, 0, 0.05f);
      EXPECT_FALSE(sword->getComponent<DistanceJoint2D>()->enabled());
      const auto* wm = sword->getComponent<WeaponMain>();
      EXPECT_EQ(wm->player.get(), nullptr);
      EXPECT_EQ(wm->lastPlayer.get(), body("BOT1")) << "still this fighter's while it flies";
      // The next decision: unarmed, it goes after a weapon, the thrown one lying free.
      frames(1);
      EXPECT_EQ(bot()->currentAction(), BOT::kSeekWeapon);
      EXPECT_EQ(bot()->weaponGoal(), sword);
    } else {
      EXPECT_EQ(control->weapon.get(), sword);
      EXPECT_EQ(bot()->currentAction(), BOT::kAttack);
    }
  }
}

TEST_F(BotMoves, ThrowNeedsAWeaponAndAnEnemy) {
  load({fighter(fighterAt("HERO", {24, 0})), botFighter(fighterAt("BOT1", {0, 0}), {{"Difficult", 10}, {"CanDropWeapon", true}}),
        mainConfig({"HERO/_BodyMain", "BOT1/_BodyMain"})});
  frames(1);
  bot()->Decide();
  const int action = bot()->currentAction();
  bot()->WeaponToTarget();  // unarmed: nothing
  EXPECT_EQ(bot()->currentAction(), action);
  EXPECT_GT(bot()->actionTimeLeft(), 0);
}

// At difficulty 10 it never re-aims: once its enemy has died it keeps to it (no new enemy, the
// last distance) and goes on steering after its pivot.
TEST_F(BotMoves, DifficultyTenKeepsItsEnemyAndSteersOnAfterItDies) {
  load({fighter(fighterAt("HERO", {0, 60})), botFighter(fighterAt("BOT1", {0, 0}, 10, "Sword"), {{"Difficult", 10}}),
        heldSword("Sword", "BOT1", {-1.6f, 0}), fighter(fighterAt("FOE", {20, 0})),
        mainConfig({"HERO/_BodyMain", "BOT1/_BodyMain", "FOE/_BodyMain"})});
  frames(1);
  ASSERT_EQ(bot()->targetPlayer.get(), body("FOE"));
  on<Stats>("FOE")->DoDamage(1000, 0);
  frames(1);
  ASSERT_EQ(body("FOE"), nullptr);
  const float last = bot()->measuredDistance();
  EXPECT_GT(last, 15);
  for (int i = 0; i < 150; ++i) {
    frames(1);
    ASSERT_EQ(bot()->currentAction(), BOT::kAttack);
    ASSERT_EQ(bot()->targetPlayer.get(), nullptr) << "not the player in its place";
    ASSERT_EQ(bot()->measuredDistance(), last);
    const Vec2 v = rigid()->getVelocity();
    const Vec2 way = bot()->movement();
    ASSERT_GT(way.length(), 0.5f);
    ASSERT_NEAR(v.x, way.x * 2, 1e-4f);
    ASSERT_NEAR(v.y, way.y * 2, 1e-4f);
  }
  EXPECT_EQ(bot()->pivotComponent()->target.get(), nullptr);
  EXPECT_GT(body("BOT1")->position().x, last / 2) << "it went on the way it was steering";
}

}  // namespace
}  // namespace rb::test
