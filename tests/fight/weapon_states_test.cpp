// Weapon states: free, held and released, as the marker and the line show them; pick-up by
// touch, which a thrown weapon refuses for 2 seconds; the tags OnWeapon gives.
#include <gtest/gtest.h>

#include "engine/graphics/LineRenderer.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/RigidBody2D.h"
#include "fight/Controll.h"
#include "fight/OnWeapon.h"
#include "fight/Stats.h"
#include "fight/WeaponMain.h"
#include "fight/fixtures/FightScene.h"

namespace rb::test {
namespace {

// Follows weapons through being free, held and thrown, and checks the marker, line, joint and tags
// along the way. loadArena builds the scene and runs one frame so that the components have acted.
// The touch tests call throwAtBot to send a weapon into the computer fighter, then touchedBot,
// which steps frames until the weapon's cool-down shows a collision. Ownership is then read from
// both sides: the fighter's weapon and the weapon's player.
class WeaponStates : public FightSceneTest {
protected:
  // The player holding the sword; an unarmed computer fighter 10 to the right; a free rock.
  void loadArena() {
    WeaponSpec sword;
    sword.at = {2, 0};
    sword.holder = "HERO/_BodyMain";
    FighterSpec hero;
    hero.weapon = "Sword";
    FighterSpec bot;
    bot.root = "BOT1";
    bot.at = {10, 0};
    bot.bot = true;
    WeaponSpec rock;
    rock.name = "Rock";
    rock.at = {10, 20};
    load({fighter(hero), weapon(sword), fighter(bot), weapon(rock), mainConfig({"HERO/_BodyMain", "BOT1/_BodyMain"})});
    frames(1);
  }
  // Sends the weapon from just left of the computer fighter's body into it.
  void throwAtBot(const std::string& name, Vec2 velocity = {25, 0}) {
    GameObject* w = find(name);
    const Vec3 target = find("BOT1/_BodyMain")->position();
    // Position, rotation and spin are all reset, so whatever the weapon did before, it starts
    // straight across the 2.5 units to the body.
    w->setPosition(target - Vec3{2.5f, 0, 0});
    w->setRotation({});
    w->getComponent<RigidBody2D>()->setVelocity(velocity);
    w->getComponent<RigidBody2D>()->setAngularVelocity(0);
  }
  // Runs until the weapon's next collision (each one restarts its cool-down at 0.5).
  bool touchedBot(const std::string& name) {
    const WeaponMain* w = on<WeaponMain>(name);
    // A cool-down still running would look like a new collision in the first frame, so it must be
    // over before the wait starts.
    if (w->cooldownLeft() >= 0) return false;
    for (int i = 0; i < 50; ++i) {
      frames(1);
      // Passing time only lowers the value, so above 0 means that a collision has just restarted
      // it.
      if (w->cooldownLeft() > 0) return true;
    }
    return false;
  }
  Controll* botControl() const { return on<Controll>("BOT1/_BodyMain"); }
};

TEST_F(WeaponStates, MarkerAndLineShowFreeHeldAndReleased) {
  loadArena();
  GameObject* sword = find("Sword");
  auto* line = sword->getComponent<LineRenderer>();
  GameObject* marker = sword->findChild("freeWeapon");
  EXPECT_TRUE(line->enabled());
  ASSERT_EQ(line->PositionCount(), 2);
  EXPECT_EQ(line->points[0], sword->position());
  EXPECT_EQ(line->points[1], find("HERO/_BodyMain")->position());
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_TRUE(find("Rock")->findChild("freeWeapon")->activeSelf());
  EXPECT_FALSE(find("Rock")->getComponent<LineRenderer>()->enabled());

  on<Controll>("HERO/_BodyMain")->ReleaseWeapon();
  frames(1);
  EXPECT_FALSE(line->enabled());
  frames(95);  // 1.92 s
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_TRUE(sword->getComponent<WeaponMain>()->lastPlayer);
  // 106 frames since the release are 2.12 seconds, past the 2 second limit.
  frames(10);
  EXPECT_TRUE(marker->activeSelf()) << "free again";
  EXPECT_FALSE(sword->getComponent<WeaponMain>()->lastPlayer);
}

TEST_F(WeaponStates, AFreeWeaponHurtsNobodyAndIsPickedUpByTheFighterItTouches) {
  loadArena();
  throwAtBot("Rock", {40, 0});
  ASSERT_TRUE(touchedBot("Rock"));
  GameObject* rock = find("Rock");
  EXPECT_FLOAT_EQ(on<Stats>("BOT1")->hp, 100);
  EXPECT_EQ(botControl()->weapon.get(), rock);
  auto* joint = rock->getComponent<DistanceJoint2D>();
  EXPECT_TRUE(joint->enabled());
  EXPECT_EQ(joint->connectedBody.get(), on<RigidBody2D>("BOT1/_BodyMain"));
  EXPECT_EQ(rock->getComponent<WeaponMain>()->player.get(), find("BOT1/_BodyMain"));
  // lastPlayer is filled at pick-up, not at release, so it equals player while the weapon is held.
  EXPECT_EQ(rock->getComponent<WeaponMain>()->lastPlayer.get(), find("BOT1/_BodyMain"));
  EXPECT_EQ(rock->getComponent<OnWeapon>(), nullptr);
  EXPECT_EQ(rock->tag, "WeaponFree") << "the tag stays while held";
}

TEST_F(WeaponStates, AThrownWeaponIsNotPickedUpForTwoSeconds) {
  loadArena();
  on<Controll>("HERO/_BodyMain")->ReleaseWeapon();
  frames(1);
  // touchedBot waits 50 frames at most, so the contact comes within 1.02 seconds of the release,
  // while the sword still counts as the player's.
  throwAtBot("Sword");
  ASSERT_TRUE(touchedBot("Sword"));
  EXPECT_FALSE(botControl()->weapon);
  EXPECT_LT(on<Stats>("BOT1")->hp, 100) << "it hit as the player's";

  // These 2 seconds outlast both the thrower's claim and the cool-down, which touchedBot needs to
  // find finished.
  frames(100);
  ASSERT_FALSE(find("Sword")->getComponent<WeaponMain>()->lastPlayer);
  throwAtBot("Sword", {10, 0});
  ASSERT_TRUE(touchedBot("Sword"));
  EXPECT_EQ(botControl()->weapon.get(), find("Sword"));
}

TEST_F(WeaponStates, OnWeaponTagsFreeWeaponsAndLeavesHeldOnes) {
  loadArena();
  EXPECT_EQ(find("Sword")->tag, "Weapon");
  EXPECT_EQ(find("Sword")->getComponent<OnWeapon>(), nullptr);
  EXPECT_EQ(find("Rock")->tag, "WeaponFree");
  EXPECT_NE(find("Rock")->getComponent<OnWeapon>(), nullptr);

  // Without a DistanceJoint2D, OnWeapon logs one line and removes itself, as it does on a held
  // weapon. On the free rock it stays until pick-up.
  GameObject* odd = engine_.createObject("Odd");
  odd->addComponent<OnWeapon>();
  frames(1);
  EXPECT_EQ(odd->getComponent<OnWeapon>(), nullptr);
  EXPECT_EQ(logged("no DistanceJoint2D").size(), 1u);
}

}  // namespace
}  // namespace rb::test
