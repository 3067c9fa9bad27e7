// Health bars: registration with the fighter's Stats, red fill for computer fighters, riding
// above the body without turning, hiding once the body is gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/SpriteRenderer.h"
#include "fight/Stats.h"
#include "fight/hpBar.h"

namespace rb {
namespace {

// Computer fighters carry BOT on the body. When the game's own BOT is built in it is used;
// otherwise this empty one, registered under the same name, marks the body.
class BOT : public Component {
  RB_COMPONENT(BOT)
};
const TypeInfo& BOT::staticType() {
  static const TypeInfo info = buildType<BOT>("BOT", nullptr, [](TypeBuilder<BOT>&) {});
  return info;
}
const bool kBotStandIn = findType("BOT") ? false : (registerType(BOT::staticType()), true);

// Body and holder are both rotated and the bar is scaled away from 1, so a test can tell whether
// the bar really resets these values. One levelbar_shkala sits right under the bar and a second
// inside the frame, whose own white colour must survive the recolouring. BOT is added disabled:
// its presence on the body counts, not whether it runs.
std::string fighter(const std::string& root, bool computer, float x, float hp) {
  return R"({"name": ")" + root + R"(", "components": [{"type": "Stats", "hp": )" + std::to_string(hp) +
         R"(}], "children": [
      {"name": "_BodyMain", "position": [)" + std::to_string(x) + R"(, 1], "rotation": 30, "components": [)" +
         (computer ? R"({"type": "BOT", "enabled": false})" : "") + R"(],
       "children": [{"name": "barHolder", "position": [0, 2], "rotation": 15, "components": [
         {"type": "hpBar", "hpbar": {"ref": ")" + root + R"(/_BodyMain/barHolder/bar"}}],
         "children": [{"name": "bar", "position": [0, 1.5], "scale": [0.4, 2, 1], "children": [
           {"name": "levelbar_shkala", "components": [{"type": "SpriteRenderer", "color": [0, 0.8, 0.2, 1]}]},
           {"name": "frame", "components": [{"type": "SpriteRenderer", "color": [1, 1, 1, 1]}],
            "children": [{"name": "levelbar_shkala", "components": [
              {"type": "SpriteRenderer", "color": [0, 0.8, 0.2, 1]}]}]}]}]}]}]})";
}

class HpBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    setLogEcho(false);
    takeLogLines();
    std::string error;
    const std::string json = R"({"objects": [)" + fighter("HERO", false, -4, 50) + "," + fighter("Enemy", true, 5, 80) + "]}";
    ASSERT_TRUE(engine.loadSceneFromJson("Fight", json, &error)) << error;
    // The holders have to be found before the first frame, because the bar then detaches its
    // holder from the body and this path stops resolving. The handles keep track of the objects
    // from there on.
    hero = findBar("HERO");
    enemy = findBar("Enemy");
    ASSERT_TRUE(hero && enemy);
    engine.runFrame(0.02f);
  }
  GameObject* findBar(const std::string& root) { return engine.find(root + "/_BodyMain/barHolder"); }
  static Color fill(GameObject* holder, const char* path) {
    return holder->findChild(path)->getComponent<SpriteRenderer>()->color;
  }
  Engine engine{EngineConfig{"", 3}};
  Handle<GameObject> hero, enemy;
};

TEST_F(HpBarTest, RegistersItsBarWithTheFighterSoHitsRedrawIt) {
  struct Case {
    const char* root;
    float hp;
  };
  // The starting hp differs so that a fixed coefficient would fail: 1/50 = 0.02 for the hero, 1/80
  // = 0.0125 for the enemy.
  for (const Case& c : {Case{"HERO", 50}, Case{"Enemy", 80}}) {
    SCOPED_TRACE(c.root);
    auto* stats = engine.find(c.root)->getComponent<Stats>();
    GameObject* holder = std::string(c.root) == "HERO" ? hero.get() : enemy.get();
    GameObject* bar = holder->findChild("bar");
    EXPECT_EQ(stats->bar(), bar);
    EXPECT_FLOAT_EQ(stats->barCoefficient(), 1 / c.hp);
    EXPECT_EQ(bar->localScale(), (Vec3{1, 1, 1}));  // the scene's (0.4, 2, 1) is reset
    EXPECT_EQ(holder->getComponent<hpBar>()->parnt.get(), engine.find(std::string(c.root) + "/_BodyMain"));
    // A quarter of the hp goes, without stun: 50 - 12.5 = 37.5, times 0.02, gives 0.75; 80 - 20 =
    // 60, times 0.0125, gives the same.
    stats->DoDamage(c.hp / 4, 0);
    EXPECT_FLOAT_EQ(bar->localScale().x, 0.75f);
  }
}

TEST_F(HpBarTest, ComputerFightersShowRedFillAndThePlayerKeepsItsColour) {
  const Color sceneFill{0, 0.8f, 0.2f, 1};
  EXPECT_EQ(fill(hero.get(), "bar/levelbar_shkala"), sceneFill);
  EXPECT_EQ(fill(hero.get(), "bar/frame/levelbar_shkala"), sceneFill);
  EXPECT_EQ(fill(enemy.get(), "bar/levelbar_shkala"), Color::red());
  EXPECT_EQ(fill(enemy.get(), "bar/frame/levelbar_shkala"), Color::red());
  EXPECT_EQ(fill(enemy.get(), "bar/frame"), Color::white());  // only the fill pieces
}

TEST_F(HpBarTest, RidesWithTheBodyWithoutTurning) {
  EXPECT_EQ(hero->parent(), nullptr);
  EXPECT_EQ(hero->rotation(), Quat());
  GameObject* body = engine.find("HERO/_BodyMain");
  // The scene put the holder 2 above the body. That offset is dropped on detaching, and the holder
  // sits exactly at the body's position.
  EXPECT_EQ(hero->position(), body->position());
  body->setPosition({7, -2, 0});
  body->setEulerAngles({0, 0, 120});
  engine.runFrame(0.02f);
  EXPECT_EQ(hero->position(), (Vec3{7, -2, 0}));
  EXPECT_EQ(hero->rotation(), Quat());
  EXPECT_NEAR(hero->findChild("bar")->position().y, -0.5f, 1e-5f);  // 1.5 above its holder
}

TEST_F(HpBarTest, HidesTheFrameAfterItsBodyIsDestroyed) {
  // The holder is no longer a child of the body, so it outlives it and has to notice the loss
  // itself.
  engine.destroy(engine.find("Enemy/_BodyMain"));
  engine.runFrame(0.02f);  // the body goes at the end of this frame
  // The body still existed while this frame's updates ran, so the bar can only react in the next
  // one.
  EXPECT_TRUE(enemy->activeSelf());
  engine.runFrame(0.02f);
  EXPECT_FALSE(enemy->activeSelf());
  EXPECT_TRUE(hero->activeSelf());
}

TEST(HpBarAlone, ABarWithoutABodyOrBarObjectIsLoggedAndHides) {
  setLogEcho(false);
  takeLogLines();
  Engine engine{EngineConfig{"", 3}};
  std::string error;
  ASSERT_TRUE(engine.loadSceneFromJson("Fight", R"({"objects": [
    {"name": "loose", "components": [{"type": "hpBar"}]},
    {"name": "Root", "components": [{"type": "Stats", "hp": 10}], "children": [
      {"name": "_BodyMain", "children": [{"name": "noBar", "components": [{"type": "hpBar"}]}]}]}]})", &error))
      << error;
  engine.runFrame(0.02f);
  // find passes over inactive objects, so an empty result here means hidden, not necessarily
  // destroyed.
  EXPECT_FALSE(engine.find("loose"));
  EXPECT_EQ(engine.find("Root")->getComponent<Stats>()->bar(), nullptr);
  // Other components may log as well, so only lines that begin with hpBar are kept; start position
  // 0 limits rfind to a prefix match.
  std::vector<std::string> barLines;
  for (const std::string& l : takeLogLines())
    if (l.rfind("hpBar", 0) == 0) barLines.push_back(l);
  // One line per faulty bar, in scene order: the loose one first, then the one whose body exists
  // but which has no bar to show.
  ASSERT_EQ(barLines.size(), 2u);
  EXPECT_NE(barLines[0].find("no fighter body"), std::string::npos);
  EXPECT_NE(barLines[1].find("no bar object"), std::string::npos);
}

}  // namespace
}  // namespace rb
