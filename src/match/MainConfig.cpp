#include "match/MainConfig.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/ui/UIButton.h"
#include "fight/Controll.h"
#include "profile/Profile.h"
#include "services/analytics/Analytics.h"

namespace rb {

RB_REGISTER(MainConfig) {
  t.field("StoryMode", &MainConfig::StoryMode)
      .field("multiplayerMode", &MainConfig::multiplayerMode)
      .field("survival", &MainConfig::survival)
      .field("players", &MainConfig::players)
      .field("startFight", &MainConfig::startFight)
      .field("deathNum", &MainConfig::deathNum)
      .field("deathForWin", &MainConfig::deathForWin)
      .field("victoryMainPrefab", &MainConfig::victoryMainPrefab)
      .field("defeatMainPrefab", &MainConfig::defeatMainPrefab)
      .field("gameEnd", &MainConfig::gameEnd)
      .op("StartFight", &MainConfig::StartFight)
      .op("Victory", &MainConfig::Victory)
      .op("Defeat", &MainConfig::Defeat);
}

MainConfig* MainConfig::inScene(const char* user) {
  GameObject* holder = engine().find("_MainConfig");
  MainConfig* mc = holder ? holder->getComponent<MainConfig>() : nullptr;
  if (!mc) logLine(std::string(user) + ": no \"_MainConfig\" with a MainConfig in this scene");
  return mc;
}

void MainConfig::reportEvent(const char* eventName, const std::string& message) const {
  if (Analytics* a = Analytics::instance()) a->ReportEvent(eventName, message);
}

void MainConfig::setReleaseButtonLive(bool live) const {
  GameObject* b = releaseButton.get();
  if (auto* button = b ? b->getComponent<UIButton>() : nullptr) button->SetInteractable(live);
}

void MainConfig::awake() {
  if (profile::getInt("Gameplay") == 0) {
    profile::setInt("Gameplay", 1);
    reportEvent("FirstTimeEvent", "Gameplay");
  }
  reportEvent("LevelStart", engine().activeSceneName());
  joy = engine().find("Joystick");
  Canvas = engine().find("Canvas");
  if (survival) t_death = engine().find("t_death");
  profile::setInt("numLvlPlayer", profile::getInt("numLvlPlayer") + 1);
  releaseButton = engine().find("releaseButton");
  if (GameObject* j = joy.get()) j->setActive(false);
  setReleaseButtonLive(false);
}

void MainConfig::start() {
  if (players.empty()) logLine("MainConfig: the scene lists no players");
  if (deathForWin == 0) deathForWin = static_cast<int>(players.size()) - 1;
  profile::setInt("continue", 0);
}

void MainConfig::update() {
  // Later: the next-level countdown (timerNextLevel) comes first here, with the result panels.
  if (startFight) {
    StartFight();
    startFight = false;
  }
  keepPlayersFilled();
  // Later: the tap handling of the in-fight buttons goes here.
  if (survival) showKillCount();
  // At or past the target: two opponents falling in one frame must not skip the victory.
  if (deathNum >= deathForWin && !gameEnd) Victory();
}

void MainConfig::keepPlayersFilled() {
  if (players.empty() || !players[0]) return;
  for (Handle<GameObject>& entry : players)
    if (!entry) entry = players[0];
}

void MainConfig::showKillCount() const {
  if (GameObject* text = t_death.get()) text->sendMessage("SetText", Value(std::to_string(deathNum)));
}

void MainConfig::StartFight() {
  if (GameObject* j = joy.get()) j->setActive(true);
  setReleaseButtonLive(true);
  for (const Handle<GameObject>& entry : players) {
    GameObject* body = entry.get();
    if (auto* c = body ? body->getComponent<Controll>() : nullptr) c->startFight = true;
  }
}

// A declared result stands: neither end runs after the other.
void MainConfig::Victory() {
  if (gameEnd) return;
  reportEvent("LevelWin", engine().activeSceneName());
  gameEnd = true;
  profile::setInt("lastWin", 1);
  if (GameObject* c = engine().find("Canvas")) c->setActive(false);
  // Later: the victory panel (or the bonus chest dialog and tempWin), then the story or
  // multiplayer-style progress and rewards.
}

void MainConfig::Defeat() {
  if (gameEnd) return;
  reportEvent("LevelFailed", engine().activeSceneName());
  profile::setInt("lastWin", 0);
  gameEnd = true;
  if (GameObject* c = engine().find("Canvas")) c->setActive(false);
  // Later: the defeat panel, then the story, multiplayer-style or survival rewards and progress.
}

}  // namespace rb
