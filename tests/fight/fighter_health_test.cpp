// Health of a fighter: the strict "below 0" death and what it takes apart, the revive roll and
// the player's revive offer, stun and camera shake from damage, healing, regeneration, the bar
// and knock-back.
#include <gtest/gtest.h>

#include "engine/core/Reflection.h"
#include "engine/graphics/TextMesh.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/RigidBody2D.h"
#include "fight/Controll.h"
#include "fight/OnWeapon.h"
#include "fight/Stats.h"
#include "fight/WeaponMain.h"
#include "fight/fixtures/FightProbes.h"
#include "fight/fixtures/FightScene.h"
#include "match/MainConfig.h"

namespace rb::test {
namespace {

class FighterHealth : public FightSceneTest {
protected:
  // The player and one computer fighter, 10 apart; extra objects and controller fields added.
  void loadDuel(std::vector<json> extra = {}, const json& config = json::object(), float heroHp = 100,
                float botHp = 100) {
    FighterSpec hero;
    hero.hp = heroHp;
    FighterSpec bot;
    bot.root = "BOT1";
    bot.at = {10, 0};
    bot.bot = true;
    bot.hp = botHp;
    extra.push_back(fighter(hero));
    extra.push_back(fighter(bot));
    // Both bodies are listed with the controller, so the computer fighter counts as an opponent in
    // deathNum. The config argument adds fields such as StoryMode.
    extra.push_back(mainConfig({"HERO/_BodyMain", "BOT1/_BodyMain"}, config));
    load(extra);
    // Added before the frame below, so that a camera shake is recorded from the start.
    shake_ = find("Main Camera")->addComponent<ShakeProbe>();
    frames(1);
  }
  Stats* stats(const std::string& root) const { return on<Stats>(root); }
  Controll* control(const std::string& root) const { return on<Controll>(root + "/_BodyMain"); }
  MainConfig* config() const { return on<MainConfig>("_MainConfig"); }

  ShakeProbe* shake_ = nullptr;
};

TEST_F(FighterHealth, DamageToExactlyZeroIsSurvivedAndAnyMoreKills) {
  loadDuel({}, json::object(), 100, 10);
  Stats* bot = stats("BOT1");
  // 10 - 10 leaves exactly 0, which the strict comparison lets live.
  bot->DoDamage(10, 0);
  EXPECT_EQ(bot->hp, 0);
  EXPECT_FALSE(bot->isDying());
  frames(1);
  ASSERT_EQ(stats("BOT1"), bot) << "still alive at exactly 0";
  EXPECT_NE(find("BOT1/_BodyMain"), nullptr);
  EXPECT_EQ(config()->deathNum, 0);

  // The smallest overshoot kills, and the stored hp is then put back to 0. The dying flag and the
  // opponent count change inside this call, while the objects disappear only with the next frame.
  bot->DoDamage(0.01f, 0);
  EXPECT_EQ(bot->hp, 0) << "never below 0 after a damage step";
  EXPECT_TRUE(bot->isDying());
  EXPECT_EQ(config()->deathNum, 1);
  frames(1);
  EXPECT_EQ(stats("BOT1"), nullptr);
  EXPECT_EQ(find("BOT1/_BodyMain"), nullptr);
}

TEST_F(FighterHealth, DeathLetsTheRagdollFallApartAndDropsTheWeapon) {
  WeaponSpec axe;
  axe.name = "Axe";
  axe.at = {12, 0};
  axe.holder = "BOT1/_BodyMain";
  loadDuel({weapon(axe)});
  // Handing over the axe through the controller links both sides, so the death has a held weapon
  // to drop.
  control("BOT1")->SetWeapon(find("Axe"));
  GameObject* head = find("BOT1/HEAD");
  // Kept from before the blow: the joint lets go inside DoDamage, but its component stays on the
  // limb until the frame ends.
  HingeJoint2D* neck = head->getComponent<HingeJoint2D>();
  ASSERT_TRUE(neck->isHolding());

  stats("BOT1")->DoDamage(500, 1);
  EXPECT_FALSE(neck->isHolding()) << "loose within the same step";
  auto* axeJoint = find("Axe")->getComponent<DistanceJoint2D>();
  EXPECT_FALSE(axeJoint->enabled());
  EXPECT_FALSE(find("Axe")->getComponent<WeaponMain>()->player);
  EXPECT_NE(find("Axe")->getComponent<OnWeapon>(), nullptr);
  EXPECT_FALSE(control("BOT1")->weapon);

  frames(1);
  EXPECT_EQ(find("BOT1/_BodyMain"), nullptr);
  // The point itself remains; only the component that tied it to the body is removed.
  EXPECT_EQ(find("BOT1/Point")->getComponent(*findType("bodyPointFix")), nullptr) << "unpinned";
  ASSERT_NE(find("BOT1/HEAD"), nullptr) << "limbs stay a while";
  for (const char* part : {"BOT1/HEAD", "BOT1/HAND", "BOT1/FOOT"})
    EXPECT_EQ(find(part)->getComponent<HingeJoint2D>(), nullptr) << part;
  // 700 frames of 0.02 s are 14 s, and the 60 below bring it to just over 15 s. The limbs must
  // still be there at the first mark and gone by the second.
  frames(14 * 50);
  EXPECT_NE(find("BOT1/FOOT"), nullptr);
  frames(60);
  EXPECT_EQ(find("BOT1/HEAD"), nullptr);
  EXPECT_EQ(find("BOT1/FOOT"), nullptr);
  EXPECT_NE(find("BOT1"), nullptr) << "the root itself stays";
}

TEST_F(FighterHealth, PlayerDeathCallsTheDefeatOnceAndStillStunsAndShakesInThatStep) {
  // The panel is nested two deep because the death removes the bar's grandparent, not the bar
  // alone. With 5 hp one blow of 20 is enough.
  loadDuel({{{"name", "HpPanel"}, {"children", {{{"name", "Holder"}, {"children", {{{"name", "Bar"}}}}}}}}},
           json::object(), 5);
  Stats* hero = stats("HERO");
  hero->SetHpBar(find("HpPanel/Holder/Bar"));
  Controll* body = control("HERO");

  hero->DoDamage(20, 1);
  EXPECT_TRUE(hero->defeatReported());
  EXPECT_TRUE(config()->gameEnd);
  EXPECT_EQ(store_.getInt("lastWin"), 0);
  // The stun is applied even though the same blow killed: 20 damage at coefficient 1 gives 2 s.
  EXPECT_FLOAT_EQ(body->stun, 2) << "the dying body is still stunned";
  ASSERT_EQ(shake_->shakes.size(), 1u);
  // The shake grows with the damage, 1.0 for 20 here.
  EXPECT_FLOAT_EQ(shake_->shakes[0], 1.0f);
  EXPECT_EQ(config()->deathNum, 0) << "the player is no opponent";

  hero->DoDamage(20, 1);
  // The body still exists until the frame ends, so it is the dying state that has to turn the
  // second blow away.
  EXPECT_EQ(shake_->shakes.size(), 1u) << "a second blow in the same frame finds a dead fighter";
  frames(1);
  EXPECT_EQ(find("HpPanel"), nullptr) << "the panel two levels above the bar goes";
  EXPECT_EQ(find("HERO/_BodyMain"), nullptr);
}

TEST_F(FighterHealth, TwoKillingBlowsInOneFrameCountOneFallenOpponent) {
  loadDuel();
  Stats* bot = stats("BOT1");
  // Each blow alone would kill. The second arrives before the frame removes the fighter and must
  // not be counted again.
  bot->DoDamage(150, 0);
  bot->DoDamage(150, 0);
  EXPECT_EQ(config()->deathNum, 1);
}

TEST_F(FighterHealth, SuccessfulReviveRollRestoresFullHpAndKeepsTheOffer) {
  // A chance of 100 takes the luck out of the roll. It goes through the profile because the
  // player's own value is replaced from there.
  store_.setInt("chanceRevive", 100);
  std::vector<json> extra = {{{"name", "reviveHero"}, {"components", {{{"type", "ScriptProbe"}}}}}};
  // Story mode and the offer object are both present, so the offer could be made; the roll comes
  // first and leaves it unused for a later death.
  loadDuel(extra, {{"StoryMode", true}});
  // The probe goes on the template, so the copy made at the revival carries one too and records
  // the call it receives.
  find("effectRevive")->addComponent<ScriptProbe>();
  Stats* hero = stats("HERO");
  ASSERT_FLOAT_EQ(hero->chanceRevive, 100);

  hero->DoDamage(150, 0);
  EXPECT_FLOAT_EQ(hero->hp, 100);
  EXPECT_FALSE(hero->isDying());
  EXPECT_FALSE(hero->defeatReported());
  EXPECT_FALSE(hero->reviveOfferSpent());
  EXPECT_EQ(on<ScriptProbe>("reviveHero")->calls, 0);
  ASSERT_EQ(named("effectRevive(Clone)").size(), 1u);
  auto* effect = named("effectRevive(Clone)")[0]->getComponent<ScriptProbe>();
  EXPECT_EQ(effect->calls, 1);
  EXPECT_EQ(effect->lastArgument.get(), find("HERO/_BodyMain")) << "the effect follows the body";
}

TEST_F(FighterHealth, StoryReviveOfferHoldsTheFirstDeathOnlyAgainstANearlyBeatenOpponent) {
  struct Case {
    const char* what;
    bool story;
    float opponentHp;
    bool offerObject;
    bool held;
  };
  // With StoryLevel 10 the threshold is 10 x 2.7 + 15 = 42, and the opponent's hp must be strictly
  // below it. Each of the other rows breaks one condition, and then the hero dies at once.
  const Case cases[] = {
      {"opponent below 10 x 2.7 + 15", true, 41.9f, true, true},
      {"opponent exactly at the threshold", true, 42, true, false},
      {"not a story level", false, 1, true, false},
      {"no offer object in the scene", true, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store_.setString("StoryLevel", "10");
    store_.setInt("regenHp", 2);
    std::vector<json> extra;
    if (c.offerObject) extra.push_back({{"name", "reviveHero"}, {"components", {{{"type", "ScriptProbe"}}}}});
    loadDuel(extra, {{"StoryMode", c.story}}, 100, c.opponentHp);
    Stats* hero = stats("HERO");
    hero->DoDamage(150, 1);
    EXPECT_EQ(hero->isDying(), !c.held);
    EXPECT_EQ(hero->defeatReported(), !c.held);
    // In a story level the first death uses up the offer whether or not it holds: it is also spent
    // when the opponent is too healthy or the offer object is absent.
    EXPECT_EQ(hero->reviveOfferSpent(), c.story);
    if (c.offerObject) {
      EXPECT_EQ(on<ScriptProbe>("reviveHero")->calls, c.held ? 1 : 0);
    } else {
      EXPECT_EQ(logged("reviveHero").size(), 1u);
    }
    if (!c.held) continue;

    // 251 frames of 0.02 s are just over 5 s, enough for a single regeneration tick of 2 hp on top
    // of the 0 at which the hero is held.
    frames(5 * 50 + 1);
    ASSERT_EQ(stats("HERO"), hero) << "parked at 0 hp";
    EXPECT_FLOAT_EQ(hero->hp, 2) << "regenerates while it waits";
    // 2 - 5 is below 0 again, and with the offer spent nothing holds the hero this time.
    hero->DoDamage(5, 1);
    EXPECT_TRUE(hero->isDying()) << "the offer came once";
    EXPECT_TRUE(hero->defeatReported());
    EXPECT_EQ(on<ScriptProbe>("reviveHero")->calls, 1);
  }
}

TEST_F(FighterHealth, StunFollowsTheBlowAndBurningCancelsIt) {
  struct Case {
    float d, stunCoef, stunResist;
    float stun, storedResist;
  };
  // The stun is min(d, 20) / 10 x stunCoef x (1 + stunResist). For (40, 1.5, 0.5) that is 2 x 1.5
  // x 1.5 = 4.5. A resistance under -0.8 is raised to -0.8 and stored back, so (30, 2, -0.9) gives
  // 2 x 2 x 0.2 = 0.8.
  const Case cases[] = {
      {20, 1, 0, 2, 0},        {35, 1, 0, 2, 0},          {5, 1, 0, 0.5f, 0},
      {40, 1.5f, 0.5f, 4.5f, 0.5f}, {30, 2, -0.9f, 0.8f, -0.8f}, {10, 0, 0, 0, 0},
  };
  // The blows in this test add up to 161 damage, so the fighter gets 1000 hp to live through them
  // all.
  loadDuel({}, json::object(), 100, 1000);
  Stats* bot = stats("BOT1");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "d " << c.d << " coef " << c.stunCoef << " resist " << c.stunResist);
    bot->stunResist = c.stunResist;
    bot->DoDamage(c.d, c.stunCoef);
    EXPECT_NEAR(control("BOT1")->stun, c.stun, 1e-5f);
    EXPECT_FLOAT_EQ(bot->stunResist, c.storedResist);
  }
  bot->stunResist = 0;
  bot->DoDamage(20, 1);
  // A coefficient of 0 does not leave the stun alone: it is computed as 0 and overwrites the 2 s
  // from the blow before.
  bot->DoDamage(1, 0);
  EXPECT_EQ(control("BOT1")->stun, 0) << "a burn replaces the running stun";
  EXPECT_TRUE(shake_->shakes.empty()) << "only the player's hits shake the camera";

  stats("HERO")->DoDamage(10, 1);
  ASSERT_EQ(shake_->shakes.size(), 1u);
  // 10 damage gives half the shake that 20 gives.
  EXPECT_FLOAT_EQ(shake_->shakes[0], 0.5f);
}

TEST_F(FighterHealth, HealingShowsItsTextAboveFourAndStopsAtFull) {
  struct Case {
    float hp, rest;
    float after;
    const char* text;  // null: no text
  };
  // Exactly 4 shows no text, since the comparison is strict. From 98 hp the text reads +10
  // although only 2 are gained: it shows the amount offered, not the amount used. At full hp the
  // call changes nothing.
  const Case cases[] = {
      {50, 4, 54, nullptr}, {50, 4.5f, 54.5f, "+4"}, {98, 10, 100, "+10"}, {100, 10, 100, nullptr}};
  loadDuel({{{"name", "Bar"}}});
  Stats* bot = stats("BOT1");
  // Registered while hp is still 100, which fixes the bar's coefficient at 0.01 for the cases
  // below.
  bot->SetHpBar(find("Bar"));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "hp " << c.hp << " + " << c.rest);
    // Texts from the case before would be counted again, and the frame that follows is needed for
    // their removal to take effect.
    for (GameObject* o : named("restoreHp(Clone)")) engine_.destroy(o);
    frames(1);
    bot->hp = c.hp;
    // 0.3 matches none of the expected results, so it reveals whether the call wrote the bar at
    // all.
    find("Bar")->setLocalScale({0.3f, 1, 1});
    bot->RestoreHp(c.rest);
    EXPECT_FLOAT_EQ(bot->hp, c.after);
    const std::vector<GameObject*> texts = named("restoreHp(Clone)");
    ASSERT_EQ(texts.size(), c.text ? 1u : 0u);
    if (c.text) {
      EXPECT_EQ(texts[0]->getComponent<TextMesh>()->text, c.text);
      EXPECT_TRUE(texts[0]->getComponent(*findType("dmgTextEffect"))->enabled()) << "its animation runs";
      EXPECT_EQ(texts[0]->position(), (find("BOT1/_BodyMain")->position() + Vec3{0, 3.5f, 0}));
    }
    const float scale = c.hp < 100 ? c.after / 100 : 0.3f;  // full hp leaves the bar alone
    EXPECT_FLOAT_EQ(find("Bar")->localScale().x, scale);
  }
}

TEST_F(FighterHealth, RegenerationTicksOnTheFirstFramePastFiveSeconds) {
  loadDuel({}, json::object(), 100, 100);
  Stats* bot = stats("BOT1");
  // Set directly on the running fighter; the tick reads the current value.
  bot->regenHp = 3;
  bot->hp = 50;
  frames(79, 0.0625f);  // with the set-up frame: exactly 5 seconds
  EXPECT_FLOAT_EQ(bot->hp, 50);
  frames(1, 0.0625f);
  EXPECT_FLOAT_EQ(bot->hp, 53);
  // The timer starts again from 0 after a tick. Had it kept the excess over 5 s, these 80 frames
  // of 0.0625 s, exactly 5 s together, would already bring the next tick.
  frames(80, 0.0625f);
  EXPECT_FLOAT_EQ(bot->hp, 53);
  frames(1, 0.0625f);
  EXPECT_FLOAT_EQ(bot->hp, 56);
}

TEST_F(FighterHealth, BarScaleIsHpOverTheHpAtRegistration) {
  loadDuel({{{"name", "BarA"}}, {{"name", "BarB"}}}, json::object(), 100, 80);
  GameObject* root = find("BOT1");
  // Sent as a message, the way a bar reaches its fighter without knowing the Stats type; the
  // result counts the receivers.
  EXPECT_EQ(root->sendMessage("SetHpBar", Value(find("BarA"))), 1);
  Stats* bot = stats("BOT1");
  EXPECT_FLOAT_EQ(bot->barCoefficient(), 1.0f / 80);
  bot->DoDamage(20, 0);
  // 80 - 20 = 60 hp, times 1/80, is 0.75.
  EXPECT_FLOAT_EQ(find("BarA")->localScale().x, 0.75f);

  // The second call does not swap the bar, but it does take the current 60 hp as the new maximum,
  // and the coefficient becomes 1/60.
  root->sendMessage("SetHpBar", Value(find("BarB")));
  EXPECT_EQ(bot->bar(), find("BarA")) << "the first bar stays";
  EXPECT_FLOAT_EQ(bot->maxHp, 60);
  bot->hp = 0;
  // With 0 hp there is nothing to divide by, so the earlier coefficient has to stay in place.
  bot->SetHpMax();
  EXPECT_FLOAT_EQ(bot->barCoefficient(), 1.0f / 60) << "no division by 0 hp";
  EXPECT_EQ(logged("cannot set the bar").size(), 1u);
}

TEST_F(FighterHealth, KnockBackPushesTheBodyAndItsHeldWeapon) {
  WeaponSpec axe;
  axe.name = "Axe";
  axe.at = {12, 0};
  axe.holder = "BOT1/_BodyMain";
  loadDuel({weapon(axe)});
  control("BOT1")->SetWeapon(find("Axe"));
  auto* body = find("BOT1/_BodyMain")->getComponent<RigidBody2D>();
  auto* axeBody = find("Axe")->getComponent<RigidBody2D>();
  // Both velocities are cleared because the set-up frame may have moved the bodies. No frame runs
  // after the push, so the values read are those of the impulse alone.
  body->setVelocity({0, 0});
  axeBody->setVelocity({0, 0});
  stats("BOT1")->AddVelocity({10, -4});
  // 10 x 0.5 / 1 = 5 for the body.
  EXPECT_NEAR(body->getVelocity().x, 5, 1e-4f);   // 0.5 x impulse on mass 1
  EXPECT_NEAR(body->getVelocity().y, -2, 1e-4f);
  // 10 x 0.4 / 0.5 = 8: the lighter axe gets the smaller share of the impulse but ends up faster
  // than the body.
  EXPECT_NEAR(axeBody->getVelocity().x, 8, 1e-4f);  // 0.4 x impulse on mass 0.5
  EXPECT_NEAR(axeBody->getVelocity().y, -3.2f, 1e-4f);
}

}  // namespace
}  // namespace rb::test
