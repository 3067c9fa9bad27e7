// Weapon hits: damage from the weapon's own speed and the critical "!", stun and knock-back
// passed on, who can be hurt (never the holder or, for 2 seconds, the thrower; a free weapon
// nobody), life steal, the disarm roll, the cool-down, burning's four ticks and the element
// effects; and one hit through a real collision.
#include <gtest/gtest.h>

#include "engine/core/Reflection.h"
#include "engine/graphics/TextMesh.h"
#include "engine/physics/RigidBody2D.h"
#include "fight/Controll.h"
#include "fight/Stats.h"
#include "fight/WeaponMain.h"
#include "fight/fireDamage.h"
#include "fight/fixtures/FightProbes.h"
#include "fight/fixtures/FightScene.h"
#include "match/MainConfig.h"

namespace rb::test {
namespace {

class WeaponHits : public FightSceneTest {
protected:
  // The player holding the sword at rope length to its right, a computer fighter 10 away
  // holding a club, a wall.
  void loadArena(const WeaponSpec& sword = WeaponSpec{}) {
    WeaponSpec s = sword;
    s.at = {2, 0};
    s.holder = "HERO/_BodyMain";
    FighterSpec hero;
    hero.weapon = s.name;
    FighterSpec bot;
    bot.root = "BOT1";
    bot.at = {10, 0};
    bot.bot = true;
    bot.weapon = "Club";
    WeaponSpec club;
    club.name = "Club";
    club.at = {12, 0};
    club.holder = "BOT1/_BodyMain";
    load({fighter(hero), weapon(s), fighter(bot), weapon(club),
          {{"name", "Wall"}, {"position", {0, 30}}, {"components", {{{"type", "BoxCollider2D"}}}}},
          mainConfig({"HERO/_BodyMain", "BOT1/_BodyMain"})});
    // The probe joins before the first frame, and each load adds a fresh one, so the recorded
    // shakes start from none in every table row.
    shake_ = find("Main Camera")->addComponent<ShakeProbe>();
    frames(1);
    sword_ = on<WeaponMain>(s.name);
  }
  // A collision of the sword moving at v with the named object.
  void strike(const std::string& struck, Vec2 v) {
    // The hit takes its strength from the body's velocity, so this is set right before the call,
    // with no frame between for physics to change it.
    sword_->gameObject()->getComponent<RigidBody2D>()->setVelocity(v);
    sword_->Hit(find(struck));
  }
  float hp(const std::string& root) const { return on<Stats>(root)->hp; }
  std::vector<GameObject*> texts() const { return named("dmgText(Clone)"); }
  // 26 frames of 0.02 are 0.52 seconds, just past the 0.5 second cool-down.
  void waitCooldown() { frames(26); }

  WeaponMain* sword_ = nullptr;
  ShakeProbe* shake_ = nullptr;
};

TEST_F(WeaponHits, DamageFollowsTheWeaponsOwnSpeedAndACriticalShowsItsMark) {
  struct Case {
    const char* what;
    float damage, chanceCrit;
    Vec2 velocity;
    float dealt;
    const char* text;
  };
  // The rows fit damage x speed x 0.07: 10 x 20 x 0.07 = 14, and 7 x 5 x 0.07 = 2.45. The velocity
  // (12, -16) has length 20 too, so it deals the same 14. A critical multiplies by 1.5, giving 21,
  // although the scene data holds critDamage 0.
  const Case cases[] = {
      {"damage 10 at speed 20", 10, 0, {20, 0}, 14, "14"},
      {"the same speed on a slant", 10, 0, {12, -16}, 14, "14"},
      {"critical with critDamage 0 in scene data", 10, 100, {20, 0}, 21, "!21"},
      {"the number is cut, not rounded", 7, 0, {5, 0}, 2.45f, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WeaponSpec s;
    s.damage = c.damage;
    s.chanceCrit = c.chanceCrit;
    loadArena(s);
    strike("BOT1/HEAD", c.velocity);
    EXPECT_NEAR(hp("BOT1"), 100 - c.dealt, 1e-4f);
    ASSERT_EQ(texts().size(), 1u);
    GameObject* text = texts()[0];
    EXPECT_EQ(text->getComponent<TextMesh>()->text, c.text);
    EXPECT_EQ(text->getComponent<TextMesh>()->color == Color::red(), c.chanceCrit > 0);
    EXPECT_FLOAT_EQ(text->localScale().x, c.chanceCrit > 0 ? 1.2f : 1.0f);
    EXPECT_EQ(text->position(), sword_->gameObject()->position());
    EXPECT_TRUE(text->getComponent(*findType("dmgTextEffect"))->enabled());
    // A tenth of the damage, capped at 2: 14 gives 1.4, while the critical's 21 would give 2.1 and
    // is cut to 2.
    EXPECT_NEAR(on<Controll>("BOT1/_BodyMain")->stun, std::min(c.dealt / 10, 2.0f), 1e-5f);
    // Knocked along the weapon's travel: half its velocity as an impulse on a body of mass 1.
    const Vec2 knocked = on<RigidBody2D>("BOT1/_BodyMain")->getVelocity();
    EXPECT_NEAR(knocked.x, c.velocity.x * 0.5f, 1e-3f);
    EXPECT_NEAR(knocked.y, c.velocity.y * 0.5f, 1e-3f);
    ASSERT_EQ(shake_->shakes.size(), 1u) << "the player dealt it";
    EXPECT_NEAR(shake_->shakes[0], c.dealt * 0.05f, 1e-5f);
  }
}

TEST_F(WeaponHits, NeverHurtsItsHolderNorItsLastHolderAndAFreeWeaponHurtsNobody) {
  WeaponSpec s;
  s.lifeSteal = 50;
  loadArena(s);
  on<Stats>("HERO")->hp = 50;

  strike("HERO/HEAD", {20, 0});
  EXPECT_FLOAT_EQ(hp("HERO"), 50);
  EXPECT_TRUE(texts().empty());
  EXPECT_FLOAT_EQ(sword_->cooldownLeft(), 0.5f) << "still a counted collision";
  waitCooldown();

  strike("BOT1/HEAD", {20, 0});
  EXPECT_FLOAT_EQ(hp("BOT1"), 86);
  EXPECT_FLOAT_EQ(hp("HERO"), 57) << "life steal: half of 14 to the holder";

  // The 2 seconds run from here. Each wait adds 0.52, so the next two strikes fall at 0.52 and
  // 1.04 seconds, both inside the window; the 60 frames after them lead to 2.24.
  on<Controll>("HERO/_BodyMain")->ReleaseWeapon();
  waitCooldown();
  strike("HERO/FOOT", {20, 0});
  EXPECT_FLOAT_EQ(hp("HERO"), 57) << "the thrower, during its 2 seconds";
  waitCooldown();
  strike("BOT1/FOOT", {20, 0});
  EXPECT_FLOAT_EQ(hp("BOT1"), 72) << "thrown, it still hurts others";
  EXPECT_FLOAT_EQ(hp("HERO"), 64) << "and heals its thrower";

  frames(60);  // past the 2 seconds since the release
  EXPECT_FALSE(sword_->lastPlayer);
  strike("BOT1/HEAD", {40, 0});
  EXPECT_FLOAT_EQ(hp("BOT1"), 72) << "free now: it hurts nobody, however fast";
  strike("HERO/HEAD", {40, 0});
  EXPECT_FLOAT_EQ(hp("HERO"), 64);
}

TEST_F(WeaponHits, CoolDownKeepsTheEffectButNotTheDamage) {
  loadArena();
  strike("BOT1/HEAD", {20, 0});
  EXPECT_FLOAT_EQ(hp("BOT1"), 86);
  frames(20);  // 0.4 s
  GameObject* effect = sword_->effectObject();
  // Detaching the effect makes its return to the sword proof that the second strike, not the
  // first, attached it.
  effect->setParent(nullptr);
  strike("BOT1/HEAD", {20, 0});
  EXPECT_FLOAT_EQ(hp("BOT1"), 86);
  EXPECT_EQ(effect->parent(), sword_->gameObject()) << "the hit effect plays again";
  EXPECT_EQ(effect->localPosition(), Vec3(0, -1, 0));
  // Now 0.52 seconds have passed since the first strike. Had the strike at 0.4 restarted the
  // cool-down, only 0.12 would have passed and the next one would deal nothing.
  frames(6);
  strike("BOT1/HEAD", {20, 0});
  EXPECT_FLOAT_EQ(hp("BOT1"), 72) << "0.5 s after the last counted collision";

  waitCooldown();
  // No frame runs between these two strikes, so the cool-down started by the wall is still at its
  // full 0.5 when the fighter is struck.
  strike("Wall", {20, 0});
  strike("BOT1/HEAD", {20, 0});
  EXPECT_FLOAT_EQ(hp("BOT1"), 72) << "hitting a wall restarts the cool-down too";
  EXPECT_FLOAT_EQ(sword_->cooldownLeft(), 0.5f);
}

TEST_F(WeaponHits, DisarmRollDropsTheStruckFightersWeapon) {
  for (float chance : {0.0f, 100.0f}) {
    SCOPED_TRACE(chance);
    WeaponSpec s;
    s.chanceDisarm = chance;
    loadArena(s);
    strike("BOT1/HAND", {20, 0});
    // Both ends of the link must be let go: the fighter's weapon and the club's player.
    EXPECT_EQ(static_cast<bool>(on<Controll>("BOT1/_BodyMain")->weapon), chance == 0);
    EXPECT_EQ(static_cast<bool>(on<WeaponMain>("Club")->player), chance == 0);
    EXPECT_TRUE(on<Controll>("HERO/_BodyMain")->weapon) << "never the striker's";
  }
}

TEST_F(WeaponHits, BurningTicksFourTimesHalvingWithoutStunThenGoes) {
  WeaponSpec s;
  s.fireDamage = 8;
  loadArena(s);
  strike("BOT1/HAND", {20, 0});
  GameObject* bot = find("BOT1");
  ASSERT_NE(bot->getComponent<fireDamage>(), nullptr);
  EXPECT_FLOAT_EQ(bot->getComponent<fireDamage>()->dmg, 8);
  ASSERT_EQ(named("flameEffect(Clone)").size(), 1u);
  GameObject* flame = named("flameEffect(Clone)")[0];
  EXPECT_EQ(flame->parent(), find("BOT1/HAND"));
  EXPECT_EQ(flame->localPosition(), Vec3(0, 0, 0));
  EXPECT_FLOAT_EQ(hp("BOT1"), 86);
  EXPECT_GT(on<Controll>("BOT1/_BodyMain")->stun, 1);

  struct Tick {
    float at;  // seconds since the hit
    float hp;
  };
  // Ticks land about every 2 seconds and take 8, 4, 2 and 1, which leads from 86 to 78, 74, 72 and
  // 71. Each sampling time leaves a small margin after its tick, and the first and last rows check
  // that nothing is lost too early or too late.
  const Tick ticks[] = {{1.9f, 86}, {2.2f, 78}, {4.2f, 74}, {6.3f, 72}, {8.4f, 71}, {9.9f, 71}};
  float elapsed = 0;
  bool struckAgain = false;
  for (const Tick& t : ticks) {
    while (elapsed < t.at) {
      frames(1);
      elapsed += 0.02f;
    }
    SCOPED_TRACE(t.at);
    EXPECT_FLOAT_EQ(hp("BOT1"), t.hp);
    if (t.at > 2 && t.at < 3) {
      EXPECT_EQ(on<Controll>("BOT1/_BodyMain")->stun, 0) << "a burn cancels the stun";
    }
    // The flag limits this to the 4.2 second row. Two ticks have passed by then, so the remaining
    // burn has halved twice, from 8 to 2, and a renewed fire would show as 8.
    if (!struckAgain && t.at > 4) {
      strike("BOT1/FOOT", {20, 0});  // 14 more, but no new fire
      struckAgain = true;
      EXPECT_EQ(bot->getComponents<fireDamage>().size(), 1u);
      EXPECT_FLOAT_EQ(bot->getComponent<fireDamage>()->dmg, 2);
      on<Stats>("BOT1")->hp += 14;  // keep the table's numbers
    }
  }
  frames(20);  // past 10 seconds
  EXPECT_EQ(bot->getComponent<fireDamage>(), nullptr);
  EXPECT_TRUE(named("flameEffect(Clone)").empty());
  // Three more seconds are longer than the gap between ticks, so a fifth one would show.
  frames(150);
  EXPECT_FLOAT_EQ(hp("BOT1"), 71);
}

TEST_F(WeaponHits, ElementEffectsAttachOneSecondAfterPreparation) {
  struct Case {
    float fire, stun, disarm;
    std::vector<const char*> effects;
  };
  // The limits are exclusive: stun 1.6 and disarm 16 gain their effects, while exactly 1.5 and 15
  // in the last row do not. Effects can also attach together, in the order fire, stun, disarm.
  const Case cases[] = {{5, 1, 0, {"fireWeapon(Clone)"}},
                        {0, 1.6f, 0, {"electicWeapon(Clone)"}},
                        {0, 1, 16, {"sunWeapon(Clone)"}},
                        {1, 2, 20, {"fireWeapon(Clone)", "electicWeapon(Clone)", "sunWeapon(Clone)"}},
                        {0, 1.5f, 15, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fire << " " << c.stun << " " << c.disarm);
    WeaponSpec s;
    s.fireDamage = c.fire;
    s.stunCoeficient = c.stun;
    s.chanceDisarm = c.disarm;
    loadArena(s);
    // loadArena already ran one frame, so this reaches 0.92 seconds; the 10 frames that follow
    // reach 1.12.
    frames(45);
    EXPECT_EQ(sword_->gameObject()->childCount(), 1u) << "only the marker before a second";
    frames(10);
    GameObject* w = sword_->gameObject();
    ASSERT_EQ(w->childCount(), 1 + c.effects.size());
    for (size_t i = 0; i < c.effects.size(); ++i) {
      EXPECT_EQ(w->child(1 + i)->name, c.effects[i]);
      EXPECT_EQ(w->child(1 + i)->localPosition(), Vec3(0, -1, 0));
    }
    frames(100);
    EXPECT_EQ(w->childCount(), 1 + c.effects.size()) << "once";
  }
}

TEST_F(WeaponHits, AThrownWeaponHurtsThroughARealCollision) {
  loadArena();
  on<Controll>("HERO/_BodyMain")->ReleaseWeapon();
  GameObject* w = sword_->gameObject();
  w->setPosition({6, 0, 0});
  w->getComponent<RigidBody2D>()->setVelocity({30, 0});
  // Stops at the first damage, so the cool-down checked below is still running. 30 frames at speed
  // 30 could cover 18 units, ample for the 4 to the fighter.
  for (int i = 0; i < 30 && hp("BOT1") == 100; ++i) frames(1);
  EXPECT_LT(hp("BOT1"), 100);
  EXPECT_FALSE(texts().empty());
  EXPECT_GT(sword_->cooldownLeft(), 0);
}

}  // namespace
}  // namespace rb::test
