#include "match/MainConfig.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/device/Device.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Platform.h"
#include "engine/ui/UIButton.h"
#include "fight/Controll.h"
#include "fight/Stats.h"
#include "match/GetResources.h"
#include "match/NewWeaponBonus.h"
#include "match/NewWeaponBonusScroll.h"
#include "match/textOnlineUnlocked.h"
#include "match/victoryMainPrefab.h"
#include "presentation/ButtonClickEffect.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "services/ads/AdCaller.h"
#include "services/ads/RewardedVideoAdCaller.h"
#include "services/analytics/Analytics.h"

namespace rb {

namespace key = profile::key;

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
      .field("rateItPrefab", &MainConfig::rateItPrefab)
      .field("tempWin", &MainConfig::tempWin)
      .field("timerNextLevel", &MainConfig::timerNextLevel)
      .op("StartFight", &MainConfig::StartFight)
      .op("Victory", &MainConfig::Victory)
      .op("Defeat", &MainConfig::Defeat)
      .op("PauseStart", &MainConfig::PauseStart);
}

namespace {

void setTimeScale(float s) { engine().time().timeScale = s; }

void destroyNamed(const char* name) {
  if (GameObject* o = engine().find(name)) engine().destroy(o);
}

void watchVideo(GameObject* button) {
  if (auto* video = button ? button->getComponent<RewardedVideoAdCaller>() : nullptr) video->WatchRewardedVideo();
}

GameObject* grandparentOf(GameObject* o, int generations) {
  for (int i = 0; i < generations && o; ++i) o = o->parent();
  return o;
}

bool sceneListed(const std::string& name) {
  const auto& list = engine().sceneList();
  return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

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
  if (profile::getInt(key::Gameplay) == 0) {
    profile::setInt(key::Gameplay, 1);
    reportEvent("FirstTimeEvent", "Gameplay");
  }
  reportEvent("LevelStart", engine().activeSceneName());
  joy = engine().find("Joystick");
  Canvas = engine().find("Canvas");
  if (survival) t_death = engine().find("t_death");
  profile::addInt(key::numLvlPlayer, 1);
  releaseButton = engine().find("releaseButton");
  if (GameObject* j = joy.get()) j->setActive(false);
  setReleaseButtonLive(false);
}

void MainConfig::start() {
  if (players.empty()) logLine("MainConfig: the scene lists no players");
  if (deathForWin == 0) deathForWin = static_cast<int>(players.size()) - 1;
  profile::setInt(key::continueKey, 0);
}

void MainConfig::update() {
  countDownToNextLevel();
  if (startFight) {
    StartFight();
    startFight = false;
  }
  keepPlayersFilled();
  handleTap();
  handleKeys();
  if (survival) showKillCount();
  // At or past the target: two opponents falling in one frame must not skip the victory.
  if (deathNum >= deathForWin && !gameEnd) Victory();
}

// ---------------------------------------------------------------- frame steps

std::string MainConfig::nextStoryScene(const std::string& storyLevel) {
  const std::optional<int> level = profile::parseInt(storyLevel);
  if (!level) return {};
  if (*level <= kLastOrderedStoryScene) return std::to_string(*level);
  return std::to_string(engine().random().range(kRepeatFirst, kRepeatLast + 1));
}

void MainConfig::countDownToNextLevel() {
  if (!(timerNextLevel > 0)) return;
  timerNextLevel += engine().time().deltaTime();
  if (timerNextLevel <= kNextLevelDelay) return;
  timerNextLevel = 0;
  const std::string stored = profile::getText(key::StoryLevel);
  std::string next = nextStoryScene(stored);
  if (next.empty() || !sceneListed(next)) {
    logLine("MainConfig: no story scene \"" + (next.empty() ? stored : next) + "\" to go on to; back to the main menu");
    next = "MainMenu";
  }
  engine().loadScene(next);
}

void MainConfig::keepPlayersFilled() {
  if (players.empty() || !players[0]) return;
  for (Handle<GameObject>& entry : players)
    if (!entry) entry = players[0];
}

void MainConfig::showKillCount() const {
  if (GameObject* text = t_death.get()) text->sendMessage("SetText", Value(std::to_string(deathNum)));
}

void MainConfig::handleTap() {
  if (!Input::pointerDown() || Input::pointerOverUi()) return;
  Camera* cam = Camera::main();
  if (!cam) return;
  Collider2D* hit = Physics2D::overlapPoint(cam->screenToWorld(Input::pointerPosition()).xy());
  GameObject* button = hit ? hit->gameObject() : nullptr;
  if (!button || button->tag != "Button") return;
  button->addComponent<ButtonClickEffect>();
  pressButton(button);
}

// Desktop keys: Esc pauses a running fight and resumes a paused one; on a result panel Enter
// takes its main action and Esc leaves for the main menu.
void MainConfig::handleKeys() {
  if (Input::keyDown(Key::Escape)) {
    if (paused) {
      resume();
    } else if (gameEnd) {
      runRow("b_exit", nullptr);
    } else if (engine().time().timeScale > 0) {
      PauseStart();  // a frozen offer (the weapon offer) keeps its own buttons
    }
  }
  if (Input::keyDown(Key::Return) && gameEnd && !paused && !(timerNextLevel > 0)) {
    for (const char* mainAction : {"b_nextLevel", "b_restart"}) {
      GameObject* b = engine().find(mainAction);
      if (b && b->tag == "Button") {
        pressButton(b);
        break;
      }
    }
  }
}

// ---------------------------------------------------------------- the tap table

void MainConfig::showCanvas() const {
  if (GameObject* c = Canvas.get()) c->setActive(true);
}

void MainConfig::resume() {
  setTimeScale(1);
  if (GameObject* menu = engine().find("pauseMenu")) menu->setLocalPosition({0, 999, 0});
  showCanvas();
  paused = false;
}

void MainConfig::closeDialog(const char* cloneName) {
  destroyNamed(cloneName);
  if (GameObject* panel = tempWin.get()) panel->setActive(true);
}

void MainConfig::openRatingPage() const {
  const std::string url = platform().settings.getString("url.rate");
  if (url.empty()) {
    logLine("MainConfig: no rating page address (setting \"url.rate\")");
    return;
  }
  if (urlOpener) urlOpener(url);
  else platform().device.openUrl(url);
}

bool MainConfig::pressButton(GameObject* button) { return button && runRow(button->name, button); }

// Rows that act on the button itself skip that part when a key stands in for it.
bool MainConfig::runRow(const std::string& n, GameObject* button) {
  // The rating request comes over a result panel, where the controls stay hidden.
  if (n == "b_rateIt") {
    profile::setInt(key::RateIts, 100);
    if (!gameEnd) showCanvas();
    openRatingPage();
    setTimeScale(1);
    destroyNamed("RateItPanel");
  } else if (n == "b_ratebad") {
    profile::setInt(key::RateTimer, profile::getInt(key::bigTimer));
    if (!gameEnd) showCanvas();
    setTimeScale(1);
    destroyNamed("RateItPanel");
  } else if (n == "b_exit") {
    setTimeScale(1);
    engine().loadScene("MainMenu");
    AdCaller::callads();
  } else if (n == "b_play") {
    resume();
  } else if (n == "b_nextLevel") {
    AdCaller::callads();
    timerNextLevel = 0.001f;
    if (GameObject* panel = grandparentOf(button, 3)) panel->setLocalPosition(panel->localPosition() + Vec3{9999, 0, 0});
  } else if (n == "b_restart") {
    AdCaller::callads();
    setTimeScale(1);  // the fight that is loaded again must not start frozen
    engine().reloadScene();
  } else if (n == "b_receive2") {
    watchVideo(button);
  } else if (n == "b_receiveScroll") {
    watchVideo(button);
    closeDialog("ChestOpenScrollInGame(Clone)");
  } else if (n == "b_destroyParent") {
    closeDialog("ChestOpenInGame(Clone)");
  } else if (n == "b_equip") {
    profile::setText(key::weapon, std::to_string(profile::getInt(key::lastItem)));
    closeDialog("ChestOpenInGame(Clone)");
  } else if (n == "b_destroyParent2") {
    closeDialog("ChestOpenScrollInGame(Clone)");
  } else if (n == "b_notNeed") {
    if (GameObject* offer = grandparentOf(button, 2)) engine().destroy(offer);
    setTimeScale(1);
  } else if (n == "b_notNeedRevive") {
    GameObject* hero = engine().find("HERO");
    if (Stats* s = hero ? hero->getComponent<Stats>() : nullptr) s->DoDamage(1, 1);
    if (GameObject* offer = grandparentOf(button, 2)) engine().destroy(offer);
    setTimeScale(1);
  } else if (n == "b_receiveRevive") {
    // The video's reward comes back to this button, so it leaves the offer (which removes
    // itself 4 s later) instead of going at once; it can no longer be tapped.
    if (button) {
      button->tag = "Untagged";
      button->setParent(gameObject(), false);
      button->setLocalPosition({0, 9999, 0});
    }
    watchVideo(button);
  } else {
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- start, pause, results

void MainConfig::StartFight() {
  if (GameObject* j = joy.get()) j->setActive(true);
  setReleaseButtonLive(true);
  for (const Handle<GameObject>& entry : players) {
    GameObject* body = entry.get();
    if (auto* c = body ? body->getComponent<Controll>() : nullptr) c->startFight = true;
  }
}

void MainConfig::PauseStart() {
  if (GameObject* c = Canvas.get()) c->setActive(false);
  GameObject* menu = engine().find("pauseMenu");
  Camera* cam = Camera::main();
  if (menu && cam) {
    menu->setParent(cam->gameObject(), false);
    menu->setLocalPosition({0, 0, 0});
  } else {
    logLine(std::string("MainConfig.PauseStart: ") + (menu ? "no main camera" : "no \"pauseMenu\"") +
            "; the fight pauses without its menu (Esc resumes)");
  }
  setTimeScale(0);
  paused = true;
}

GameObject* MainConfig::showPanel(GameObject* templ, Quat rotation, const std::string& name) const {
  Camera* cam = Camera::main();
  if (!templ || !cam) {
    logLine("MainConfig: " + std::string(cam ? "no template" : "no main camera") + " for the panel \"" + name + "\"");
    return nullptr;
  }
  GameObject* camObject = cam->gameObject();
  GameObject* panel = engine().instantiate(templ, camObject->position(), rotation, camObject);
  panel->setLocalPosition({0, 0, 0});
  panel->name = name;
  return panel;
}

GetResources* MainConfig::rewardsOf(GameObject* panel, const char* occasion) {
  auto* reveal = panel ? panel->getComponent<rb::victoryMainPrefab>() : nullptr;
  GameObject* box = reveal ? reveal->resurces.get() : nullptr;
  GetResources* r = box ? box->getComponent<GetResources>() : nullptr;
  if (!r) logLine(std::string("MainConfig: the result panel has no rewards box with GetResources; the ") + occasion +
                  " reward is not paid");
  return r;
}

void MainConfig::storyVictory(GameObject* panel) {
  const int level = profile::parseInt(profile::getText(key::StoryLevel)).value_or(0);
  profile::setText(key::StoryLevel, std::to_string(level + 1));
  if (GetResources* r = rewardsOf(panel, "story victory")) r->StoryModeRes();
  if (profile::getText(key::StoryLevel) == "11") {
    if (GameObject* caption = engine().find("t_onlineUnlocked")) caption->addComponent<textOnlineUnlocked>();
    profile::setInt(key::showOnline, 1);
  }
  maybeAskForRating();
}

bool MainConfig::ratingDue(int rateIts, int storyLevel, int bigTimer, int rateTimer) {
  return rateIts != 100 && storyLevel >= kRateFromStoryLevel && bigTimer - rateTimer >= kRatePlaySeconds;
}

// Over the victory panel, with the fight's time and controls held until it is answered.
void MainConfig::maybeAskForRating() {
  GameObject* templ = rateItPrefab.get();
  if (!templ) return;
  const int level = profile::parseInt(profile::getText(key::StoryLevel)).value_or(0);
  if (!ratingDue(profile::getInt(key::RateIts), level, profile::getInt(key::bigTimer), profile::getInt(key::RateTimer)))
    return;
  if (GameObject* panel = showPanel(templ, templ->rotation(), "RateItPanel")) {
    panel->translate({0, 0, -4}, Space::Self);
    setTimeScale(0);
  }
}

void MainConfig::multiplayerVictory(GameObject* panel) {
  profile::addInt(key::wins, 1);
  profile::addInt(key::rank, engine().random().range(9, 22));
  if (GetResources* r = rewardsOf(panel, "win")) r->MultiplayerModeRes(1);
  const int coef = profile::getInt(key::winCoef);
  if (coef <= kWinCoefMax - 1) profile::setInt(key::winCoef, coef + 1);
}

// A declared result stands: a defeat after the victory (a late hit on the hero) changes
// nothing and pays nothing, and no second victory comes.
void MainConfig::Victory() {
  if (gameEnd) return;
  reportEvent("LevelWin", engine().activeSceneName());
  gameEnd = true;
  profile::setInt(key::lastWin, 1);
  if (GameObject* c = engine().find("Canvas")) c->setActive(false);

  GameObject* templ = victoryMainPrefab.get();
  GameObject* panel = nullptr;
  if (templ && templ->name == "Dialog") {
    templ->setActive(true);
    GameObject* after = nullptr;
    if (auto* bonus = templ->getComponent<NewWeaponBonus>()) after = bonus->endLevelPref.get();
    else if (auto* scroll = templ->getComponent<NewWeaponBonusScroll>()) after = scroll->endLevelPref.get();
    panel = showPanel(after, templ->rotation(), "victoryMainPrefab");
    tempWin = panel;
  } else {
    panel = showPanel(templ, templ ? templ->rotation() : Quat{}, "victoryMainPrefab");
  }

  if (StoryMode) storyVictory(panel);
  else if (multiplayerMode) multiplayerVictory(panel);
  if (GameObject* held = tempWin.get()) held->setActive(false);
}

void MainConfig::Defeat() {
  if (gameEnd) return;
  reportEvent("LevelFailed", engine().activeSceneName());
  profile::setInt(key::lastWin, 0);
  gameEnd = true;
  if (GameObject* c = engine().find("Canvas")) c->setActive(false);
  GameObject* templ = defeatMainPrefab.get();
  GameObject* panel = showPanel(templ, templ ? templ->rotation() : Quat{}, "defeatMainPrefab");

  if (StoryMode) {
    if (GetResources* r = rewardsOf(panel, "story defeat")) r->StoryModeResDefeat();
  } else if (multiplayerMode) {
    profile::addInt(key::lose, 1);
    if (GetResources* r = rewardsOf(panel, "defeat")) r->MultiplayerModeRes(2);
    const int coef = profile::getInt(key::winCoef);
    if (coef >= 1) profile::setInt(key::winCoef, coef - 1);
  } else if (survival) {
    if (GetResources* r = rewardsOf(panel, "survival")) r->SurvivalModeRes(deathNum);
    if (profile::getInt(key::SurvDeath) < deathNum) profile::setInt(key::SurvDeath, deathNum);
  }
}

}  // namespace rb
