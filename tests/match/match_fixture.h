#pragma once
// A match for the controller's result, tap and offer tests: the player and computer fighters
// built in code, the controls the controller looks up, the game's own result panels, pause
// menu and catalogue, and the main camera.
#include <string>
#include <vector>

#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "fight/Stats.h"
#include "fight/fixtures/FightScene.h"
#include "match/MainConfig.h"

namespace rb::test {

class MatchTest : public FightSceneTest {
protected:
  void SetUp() override {
    FightSceneTest::SetUp();
    input_ = static_cast<Input*>(&engine_.addModule(std::make_unique<Input>()));
    engine_.setSceneList({"firstScene", "MainMenu", "Match"});
  }
  void TearDown() override {
    engine_.time().timeScale = 1;
    MainConfig::urlOpener = nullptr;
    FightSceneTest::TearDown();
  }

  // config: MainConfig fields over the defaults (the game's panels); extra: more objects.
  void loadMatch(int opponents, const json& config = json::object(), std::vector<json> extra = {},
                 const std::string& sceneName = "Match") {
    std::vector<std::string> bodies = {"HERO/_BodyMain"};
    extra.push_back(fighter(FighterSpec{}));
    for (int i = 1; i <= opponents; ++i) {
      FighterSpec bot;
      bot.root = "BOT" + std::to_string(i);
      bot.at = {10.0f * i, 0};
      bot.bot = true;
      extra.push_back(fighter(bot));
      bodies.push_back(bot.root + "/_BodyMain");
    }
    extra.push_back({{"name", "Joystick"}});
    extra.push_back({{"name", "Canvas"}});
    extra.push_back({{"name", "pauseMenu"}, {"position", {0, 999}}});
    extra.push_back({{"prefab", "_WeaponCollector"}});
    json mc = {{"victoryMainPrefab", {{"prefab", "VictoryPanel"}}}, {"defeatMainPrefab", {{"prefab", "DefeatPanel"}}}};
    for (auto it = config.begin(); it != config.end(); ++it) mc[it.key()] = it.value();
    extra.push_back(mainConfig(bodies, mc));
    load(extra, sceneName);
  }
  MainConfig* mc() const { return on<MainConfig>("_MainConfig"); }
  GameObject* camera() const { return Camera::main()->gameObject(); }
  void kill(const std::string& root) { on<Stats>(root)->DoDamage(1000, 0); }
  // Frames of 0.02 s until `seconds` of scaled time have passed.
  void run(float seconds) { frames(static_cast<int>(seconds / 0.02f + 0.5f)); }
  // A press and release of the primary pointer on a world point, seen in the next frame.
  void tapWorld(Vec3 at) {
    const Vec2 screen = Camera::main()->worldToScreen(at);
    input_->pressPointer(0, screen);
    frames(1);
    input_->releasePointer(0, screen);
    frames(1);
  }
  void press(const char* key) {
    const Key k = *keyFromName(key);
    input_->setKey(k, true);
    frames(1);
    input_->setKey(k, false);
    frames(1);
  }

  Input* input_ = nullptr;
};

}  // namespace rb::test
