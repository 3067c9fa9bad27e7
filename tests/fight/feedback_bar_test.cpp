// Health bars: registration with the fighter root, red fill for computer fighters, riding
// above the body without turning, hiding once the body is gone.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/graphics/SpriteRenderer.h"
#include "fight/hpBar.h"

namespace rb {
namespace {

// Stands in for the fighter root's health component: records the bar it is given.
class BarListener : public Component {
  RB_COMPONENT(BarListener)
public:
  Handle<GameObject> registered;
  int calls = 0;
  void SetHpBar(GameObject* hb) {
    registered = hb;
    ++calls;
  }
};
RB_REGISTER(BarListener) { t.op("SetHpBar", &BarListener::SetHpBar); }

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

std::string fighter(const std::string& root, bool computer, float x) {
  return R"({"name": ")" + root + R"(", "components": [{"type": "BarListener"}], "children": [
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
    const std::string json = R"({"objects": [)" + fighter("HERO", false, -4) + "," + fighter("Enemy", true, 5) + "]}";
    ASSERT_TRUE(engine.loadSceneFromJson("Fight", json, &error)) << error;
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

TEST_F(HpBarTest, RegistersItsBarWithTheFighterRootOnce) {
  for (const char* root : {"HERO", "Enemy"}) {
    SCOPED_TRACE(root);
    auto* listener = engine.find(root)->getComponent<BarListener>();
    EXPECT_EQ(listener->calls, 1);
    GameObject* holder = root == std::string("HERO") ? hero.get() : enemy.get();
    EXPECT_EQ(listener->registered.get(), holder->findChild("bar"));
    EXPECT_EQ(holder->findChild("bar")->localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(holder->getComponent<hpBar>()->parnt.get(), engine.find(std::string(root) + "/_BodyMain"));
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
  EXPECT_EQ(hero->position(), body->position());
  body->setPosition({7, -2, 0});
  body->setEulerAngles({0, 0, 120});
  engine.runFrame(0.02f);
  EXPECT_EQ(hero->position(), (Vec3{7, -2, 0}));
  EXPECT_EQ(hero->rotation(), Quat());
  EXPECT_NEAR(hero->findChild("bar")->position().y, -0.5f, 1e-5f);  // 1.5 above its holder
}

TEST_F(HpBarTest, HidesTheFrameAfterItsBodyIsDestroyed) {
  engine.destroy(engine.find("Enemy/_BodyMain"));
  engine.runFrame(0.02f);  // the body goes at the end of this frame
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
    {"name": "Root", "components": [{"type": "BarListener"}], "children": [
      {"name": "_BodyMain", "children": [{"name": "noBar", "components": [{"type": "hpBar"}]}]}]}]})", &error))
      << error;
  engine.runFrame(0.02f);
  EXPECT_FALSE(engine.find("loose"));
  EXPECT_EQ(engine.find("Root")->getComponent<BarListener>()->calls, 0);
  const auto lines = takeLogLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("no fighter body"), std::string::npos);
  EXPECT_NE(lines[1].find("no bar object"), std::string::npos);
}

}  // namespace
}  // namespace rb
