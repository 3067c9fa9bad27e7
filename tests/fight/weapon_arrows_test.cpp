// The two arrows: the tutorial's arrow follows its weapon until it is picked up; the enemy
// arrow rides on the player and points at its computer fighter only when that one is far.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/DistanceJoint2D.h"
#include "fight/arrowEnemy.h"
#include "fight/weaponArrow.h"
#include "fight/fixtures/FightScene.h"

namespace rb::test {
namespace {

// Stands in for the tutorial's answer to the pick-up seam.
class PickProbe : public Component {
  RB_COMPONENT(PickProbe)
public:
  int picked = 0;
  void TutorialWeaponPicked() { ++picked; }
};
RB_REGISTER(PickProbe) { t.op("TutorialWeaponPicked", &PickProbe::TutorialWeaponPicked); }

using WeaponArrows = FightSceneTest;

TEST_F(WeaponArrows, TutorialArrowFollowsItsWeaponUntilItIsPickedUp) {
  WeaponSpec rock;
  rock.name = "Rock";
  rock.at = {4, 1};
  load({weapon(rock), {{"name", "Arrow"}, {"components", {{{"type", "weaponArrow"}, {"weapon", {{"ref", "Rock"}}}}}}}});
  auto* probe = Camera::main()->gameObject()->addComponent<PickProbe>();
  frames(1);
  find("Rock")->setPosition({6, 2, 0});
  frames(1);
  EXPECT_EQ(find("Arrow")->position(), Vec3(6, 2, 0));
  EXPECT_EQ(probe->picked, 0);

  find("Rock")->getComponent<DistanceJoint2D>()->setEnabled(true);
  frames(1);
  EXPECT_EQ(find("Arrow"), nullptr);
  EXPECT_EQ(probe->picked, 1);
}

TEST_F(WeaponArrows, EnemyArrowPointsAtAFarComputerFighterAndGoesWithIt) {
  FighterSpec bot;
  bot.root = "BOT1";
  bot.at = {30, 0};
  bot.bot = true;
  json botJson = fighter(bot);
  botJson["children"][0]["children"].push_back({{"name", "Arrow"}, {"components", {{{"type", "arrowEnemy"}}}}});
  load({fighter(FighterSpec{}), botJson, mainConfig({"HERO/_BodyMain", "BOT1/_BodyMain"})});
  frames(1);
  GameObject* arrow = find("Arrow");
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->parent(), nullptr) << "detached from its fighter";
  GameObject* botBody = find("BOT1/_BodyMain");

  struct Case {
    Vec3 bot;
    bool shown;
  };
  const Case cases[] = {{{30, 0, 0}, true}, {{0, -25, 0}, true}, {{-15, 15, 0}, true}, {{12, 5, 0}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bot.x << "," << c.bot.y);
    find("BOT1")->setPosition(c.bot - Vec3{30, 0, 0});  // the whole ragdoll, so no hinge pulls
    frames(1);
    const Vec3 hero = find("HERO/_BodyMain")->position();
    if (!c.shown) {
      EXPECT_EQ(arrow->position(), Vec3(50, 50, 50));
      continue;
    }
    EXPECT_EQ(arrow->position(), hero);
    const Vec2 pointing = arrow->right().xy();
    const Vec2 toBot = (botBody->position() - hero).xy().normalized();
    EXPECT_NEAR(pointing.x, toBot.x, 1e-4f);
    EXPECT_NEAR(pointing.y, toBot.y, 1e-4f);
  }
  engine_.destroy(botBody);
  frames(2);
  EXPECT_EQ(find("Arrow"), nullptr);
}

}  // namespace
}  // namespace rb::test
