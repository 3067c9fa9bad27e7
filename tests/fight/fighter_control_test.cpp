// Control of a fighter: nothing before the fight, stun before input, the stun indicator, the
// one-time swing hand-over when the stick is let go, the direction-keeping speed limit, the
// player's skin and skills from the profile, and letting go of the weapon.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Reflection.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/input/Input.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/RigidBody2D.h"
#include "fight/Controll.h"
#include "fight/OnWeapon.h"
#include "fight/Stats.h"
#include "fight/WeaponMain.h"
#include "fight/fixtures/FightProbes.h"
#include "fight/fixtures/FightScene.h"

namespace rb::test {
namespace {

class FighterControl : public FightSceneTest {
protected:
  void SetUp() override {
    // The base set-up comes first because it prepares the engine that the input module is added
    // to. The engine owns the module; the pointer kept here only borrows it.
    FightSceneTest::SetUp();
    input_ = static_cast<Input*>(&engine_.addModule(std::make_unique<Input>()));
  }
  // The player alone with the objects given; the controller starts the fight at the end of
  // the first frame unless told otherwise. The probe sees velocities before Box2D steps.
  void loadHero(const FighterSpec& hero, std::vector<json> extra = {}, bool started = true) {
    extra.push_back(fighter(hero));
    // Only the hero is listed with the controller. A computer fighter passed in extra is therefore
    // not started by it, and a test that needs one running calls StartFight itself.
    extra.push_back(mainConfig({"HERO/_BodyMain"}, {{"startFight", started}}));
    load(extra);
    frames(1);
    // The probe is added after the first frame, so its records begin with the first frame a test
    // runs. Index 0 is the hero and index 1 is BOT1 when it is in the scene.
    probe_ = find("_MainConfig")->addComponent<VelocityProbe>();
    probe_->bodies = {body("HERO")};
    if (GameObject* other = find("BOT1/_BodyMain")) probe_->bodies.push_back(other->getComponent<RigidBody2D>());
  }
  // The body's velocity as the last physics step left it before Box2D moved anything.
  Vec2 steered(size_t i = 0) const { return probe_->last(i); }
  Controll* control(const std::string& root = "HERO") const { return on<Controll>(root + "/_BodyMain"); }
  RigidBody2D* body(const std::string& root = "HERO") const { return on<RigidBody2D>(root + "/_BodyMain"); }
  void stick(Vec2 v) { input_->setStickOverride(v); }

  Input* input_ = nullptr;
  VelocityProbe* probe_ = nullptr;
};

// A plain body to hold: no joint, nothing near, so its velocity only changes when told.
json stone(const std::string& name, Vec2 at) {
  return {{"name", name},
          {"position", {at.x, at.y}},
          {"components",
           {{{"type", "RigidBody2D"}, {"gravityScale", 0}, {"mass", 0.5}},
            {{"type", "CircleCollider2D"}, {"radius", 0.2}}}}};
}

TEST_F(FighterControl, NothingMovesOrCountsDownBeforeTheFight) {
  FighterSpec hero;
  hero.stun = 0.3f;
  loadHero(hero, {}, false);
  stick({1, 0});
  // 20 frames of 0.02 s are 0.4 s, longer than the stun of 0.3. That it still reads 0.3 afterwards
  // shows that the countdown waits for the fight too.
  frames(20);
  EXPECT_EQ(steered(), Vec2(0, 0));
  EXPECT_FLOAT_EQ(control()->stun, 0.3f);

  control()->StartFight();
  // After 0.2 s about 0.1 s of stun is left; the next ten frames carry it below 0.
  frames(10);
  EXPECT_EQ(steered(), Vec2(0, 0)) << "stunned: the stick does nothing";
  frames(10);
  EXPECT_LT(control()->stun, 0);
  // Several steered steps have passed by now, yet the value is that of a single step: steering
  // sets the velocity and does not add to it.
  EXPECT_NEAR(steered().x, 2, 1e-4f);  // 1 x speed 10 x 0.02 x 10
}

TEST_F(FighterControl, StunZeroAtTheStartSteersInTheFirstStep) {
  FighterSpec hero;
  // A stun of exactly 0 does not block the stick, so no step is lost at the start.
  hero.stun = 0;
  loadHero(hero, {}, false);
  stick({0.5f, -1});
  control()->StartFight();
  frames(1);
  // One frame ran one physics step, so the values below belong to the very first step. They follow
  // from 0.5 x 10 x 0.02 x 10 = 1 and, for y, -1 x 2 = -2.
  ASSERT_EQ(probe_->seen.size(), 1u);
  EXPECT_NEAR(steered().x, 1, 1e-4f);
  EXPECT_NEAR(steered().y, -2, 1e-4f);
  EXPECT_FLOAT_EQ(body()->mass, 1);
}

TEST_F(FighterControl, StunIndicatorShowsAboveHalfASecondAndHidesOnceStunIsOver) {
  FighterSpec hero;
  hero.stun = 1;
  loadHero(hero);
  // Fetched through the body and kept, because a lookup by path would not find the indicator while
  // it is hidden.
  GameObject* bash = find("HERO/_BodyMain")->findChild("bashEffect");
  frames(1);
  EXPECT_TRUE(bash->activeSelf());
  // Half a second is only the threshold for showing. Between 0.5 and 0 the indicator is neither
  // shown nor hidden, so a stun that starts in that range would not bring it up.
  frames(30);  // about 0.4 left: keeps its state
  EXPECT_TRUE(bash->activeSelf());
  frames(21);  // just below 0: hidden in the step after
  EXPECT_LT(control()->stun, 0);
  frames(1);
  EXPECT_FALSE(bash->activeSelf());
}

TEST_F(FighterControl, LettingGoOfTheStickHandsTheBodyTheWeaponsSwingOnce) {
  FighterSpec hero;
  hero.weapon = "Stone";
  // The stone lies 50 away and has no joint, so no contact or pull disturbs the velocities
  // compared below.
  loadHero(hero, {stone("Stone", {0, 50})});
  auto* stoneBody = on<RigidBody2D>("Stone");
  stick({1, 0});
  frames(3);
  EXPECT_FLOAT_EQ(body()->mass, 1);
  // The swing is set while the stick is still held, so that the next frame is the step in which
  // the stick is let go.
  stoneBody->setVelocity({10, 4});
  stick({0, 0});
  frames(1);
  // The weapon keeps 0.63 of its swing and the body takes on that same velocity: 10 becomes 6.3
  // and 4 becomes 2.52.
  EXPECT_NEAR(stoneBody->getVelocity().x, 6.3f, 1e-4f);
  EXPECT_NEAR(stoneBody->getVelocity().y, 2.52f, 1e-4f);
  EXPECT_NEAR(steered().x, 6.3f, 1e-4f);
  EXPECT_NEAR(steered().y, 2.52f, 1e-4f);
  // A steered body has mass 1 and a released one 0.5, so the weapon can drag it along more easily.
  EXPECT_FLOAT_EQ(body()->mass, 0.5f);
  // Read after the physics step. The next record is taken before Box2D moves anything, so if the
  // two match, no steering came in between.
  const Vec2 swinging = body()->getVelocity();
  probe_->seen.clear();
  frames(5);
  // A second hand-over would have cut it again, to 6.3 x 0.63 = 3.97.
  EXPECT_NEAR(stoneBody->getVelocity().x, 6.3f, 1e-4f) << "only the first step after letting go";
  EXPECT_NEAR(probe_->seen[0][0].x, swinging.x, 1e-4f) << "the body is left to swing";
}

TEST_F(FighterControl, SpeedLimitKeepsTheDirection) {
  struct Case {
    float limit;
    Vec2 in, out;
  };
  // The larger component is brought down to the limit and the other shrinks by the same factor:
  // (20, 5) is halved to (10, 2.5), and (-30, 60) is divided by 6. The length of the vector is not
  // what counts, since (10, 2.5) is slightly longer than 10. A limit of 0 switches the cap off.
  const Case cases[] = {
      {10, {20, 5}, {10, 2.5f}},  {10, {-30, 60}, {-5, 10}}, {10, {3, -4}, {3, -4}},
      {10, {0, -25}, {0, -10}},   {10, {-40, -10}, {-10, -2.5f}}, {0, {500, -300}, {500, -300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "limit " << c.limit << " v " << c.in.x << "," << c.in.y);
    FighterSpec bot;
    bot.root = "BOT1";
    bot.bot = true;
    bot.limitVelocity = c.limit;
    loadHero(FighterSpec{}, {fighter(bot)});
    control("BOT1")->StartFight();
    // Set after the start and right before the frame, so the limiter sees exactly this value.
    body("BOT1")->setVelocity(c.in);
    frames(1);
    EXPECT_NEAR(steered(1).x, c.out.x, 1e-3f);
    EXPECT_NEAR(steered(1).y, c.out.y, 1e-3f);
  }
}

json skinCatalogue() {
  // The lists run in parallel and are read at the same skin number: skin 1 is Knight, with head1,
  // body1, hand1, leg1 and 25 extra hp. Valid numbers here are 0 and 1.
  return {{"name", "_SkinCollector"},
          {"components",
           {{{"type", "SkinCollector"},
             {"skinPrice", {0, 100}},
             {"head", {"head0", "head1"}},
             {"body", {"body0", "body1"}},
             {"hand", {"hand0", "hand1"}},
             {"leg", {"leg0", "leg1"}},
             {"skinName", {"Plain", "Knight"}},
             {"hpBonus", {0, 25}}}}}};
}

TEST_F(FighterControl, PlayerTakesSkinAndSkillsFromTheProfile) {
  // The profile has to be filled before the scene loads and runs its first frame, when the fighter
  // picks these values up.
  store_.setInt("curSkin", 1);
  store_.setInt("maxHp", 3);
  store_.setInt("stunLess", 10);
  store_.setInt("speed", 2);
  store_.setInt("chanceRevive", 7);
  store_.setInt("regenHp", 4);
  FighterSpec bot;
  bot.root = "BOT1";
  bot.bot = true;
  json botJson = fighter(bot);
  json heroJson = fighter(FighterSpec{});
  // Both fighters get the same starting values, which differ from the profile, so a replaced value
  // can be told from an untouched one. This relies on fighter() listing Stats as the root's first
  // component.
  for (json* f : {&botJson, &heroJson}) {
    (*f)["components"][0]["stunResist"] = 0.1;
    (*f)["components"][0]["chanceRevive"] = 50;
    (*f)["components"][0]["regenHp"] = 9;
  }
  load({heroJson, botJson, skinCatalogue(), mainConfig({"HERO/_BodyMain", "BOT1/_BodyMain"})});
  frames(1);

  const Stats* hero = on<Stats>("HERO");
  EXPECT_FLOAT_EQ(hero->hp, 155);  // 100 + skin 25 + 10 per point
  EXPECT_FLOAT_EQ(hero->maxHp, 155);
  // Ten points take off 0.3, which turns a resistance of 0.1 negative; it is not stopped at 0
  // here.
  EXPECT_FLOAT_EQ(hero->stunResist, 0.1f - 0.3f);
  // Two points raise the speed from 10 to 14.
  EXPECT_FLOAT_EQ(control()->speed, 14);
  EXPECT_FLOAT_EQ(hero->chanceRevive, 7) << "replaced";
  EXPECT_FLOAT_EQ(hero->regenHp, 4) << "replaced";
  EXPECT_EQ(on<SpriteRenderer>("HERO/_BodyMain")->sprite, "body1");
  EXPECT_EQ(on<SpriteRenderer>("HERO/HEAD/HEADArt")->sprite, "head1");
  EXPECT_EQ(on<SpriteRenderer>("HERO/HAND/HANDArt")->sprite, "hand1");
  EXPECT_EQ(on<SpriteRenderer>("HERO/FOOT/FOOTArt")->sprite, "leg1");

  const Stats* other = on<Stats>("BOT1");
  EXPECT_FLOAT_EQ(other->hp, 100) << "computer fighters take nothing from the profile";
  EXPECT_FLOAT_EQ(other->chanceRevive, 50);
  EXPECT_EQ(on<SpriteRenderer>("BOT1/_BodyMain")->sprite, "torso");
}

TEST_F(FighterControl, UnknownSkinIsLoggedAndSkipped) {
  store_.setInt("curSkin", 5);
  store_.setInt("maxHp", 1);
  loadHero(FighterSpec{}, {skinCatalogue()});
  // 100 plus 10 for the one point, with no skin bonus: the bad skin number does not end the rest
  // of the set-up.
  EXPECT_FLOAT_EQ(on<Stats>("HERO")->hp, 110) << "the skills still apply";
  EXPECT_EQ(on<SpriteRenderer>("HERO/_BodyMain")->sprite, "torso");
  EXPECT_EQ(logged("skin 5 is not").size(), 1u);
}

// Stands in for the tutorial's answer to the release seam.
class ReleaseProbe : public Component {
  RB_COMPONENT(ReleaseProbe)
public:
  Handle<GameObject> released;
  void TutorialWeaponReleased(GameObject* w) { released = w; }
};
// The operation is registered under the name of the message, which is how a sender that does not
// know this type reaches it.
RB_REGISTER(ReleaseProbe) { t.op("TutorialWeaponReleased", &ReleaseProbe::TutorialWeaponReleased); }

TEST_F(FighterControl, SecondaryButtonLetsGoOfTheWeaponAndTheButtonFollows) {
  WeaponSpec sword;
  sword.at = {0, -2};
  sword.holder = "HERO/_BodyMain";
  FighterSpec hero;
  hero.weapon = "Sword";
  FighterSpec bot;
  bot.root = "BOT1";
  bot.at = {10, 0};
  bot.bot = true;
  bot.weapon = "Club";
  WeaponSpec club;
  club.name = "Club";
  club.at = {10, -2};
  club.holder = "BOT1/_BodyMain";
  loadHero(hero, {weapon(sword), fighter(bot), weapon(club), {{"name", "ButtonReleaseWeap"}}});
  // The probe sits on the main camera's object because the release message is sent there.
  auto* probe = Camera::main()->gameObject()->addComponent<ReleaseProbe>();
  EXPECT_EQ(find("ButtonReleaseWeap"), nullptr) << "hidden before the first frame";
  control()->SetWeapon(find("Sword"));
  ASSERT_NE(find("ButtonReleaseWeap"), nullptr) << "shown once a weapon is held";

  // The button stays pressed for the rest of the test, so the later frames also show that holding
  // it does not release the weapon again.
  input_->setSecondary(true);
  frames(1);
  GameObject* w = find("Sword");
  EXPECT_FALSE(control()->weapon);
  EXPECT_FALSE(w->getComponent<DistanceJoint2D>()->enabled());
  EXPECT_FALSE(w->getComponent<WeaponMain>()->player);
  // The current holder is cleared but the last one is remembered, so the free weapon still knows
  // who let it go.
  EXPECT_EQ(w->getComponent<WeaponMain>()->lastPlayer.get(), find("HERO/_BodyMain"));
  ASSERT_NE(w->getComponent<OnWeapon>(), nullptr);
  EXPECT_EQ(w->tag, "WeaponFree");
  EXPECT_EQ(find("ButtonReleaseWeap"), nullptr);
  EXPECT_EQ(probe->released.get(), w);
  EXPECT_TRUE(control("BOT1")->weapon) << "computer fighters ignore the button";
  frames(3);
  // A repeated release would have added a second OnWeapon.
  EXPECT_EQ(w->getComponents<OnWeapon>().size(), 1u);
}

}  // namespace
}  // namespace rb::test
