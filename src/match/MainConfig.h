#pragma once
// The match controller on "_MainConfig": holds the fighters, starts the fight, counts fallen
// opponents, declares the result with its panel, progress and reward, handles every tap on an
// in-fight button (also paused and after the end), pauses, and after a story victory loads the
// next story level. Entry 0 of `players` is the player's body, entry 1 the first opponent's.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "fight/MatchLink.h"

namespace rb {

class GetResources;

class MainConfig : public Component, public MatchLink {
  RB_COMPONENT(MainConfig)
public:
  static constexpr float kNextLevelDelay = 1.6f;  // scaled seconds from "b_nextLevel" to the load
  static constexpr int kLastOrderedStoryScene = 17;
  static constexpr int kRepeatFirst = 18, kRepeatLast = 22;  // story scenes replayed at random
  static constexpr int kWinCoefMax = 15;
  // The rating request: never once answered with "rate it", only from this story level on, and
  // only after this much play since the last "not now" (or since the first start).
  static constexpr int kRateFromStoryLevel = 6;
  static constexpr int kRatePlaySeconds = 1800;

  bool StoryMode = false;
  bool multiplayerMode = false;
  bool survival = false;
  std::vector<Handle<GameObject>> players;  // fighters' "_BodyMain" objects
  bool startFight = false;  // the next frame starts the fight
  int deathNum = 0;         // opponents fallen in this match
  int deathForWin = 0;      // 0: every opponent in players
  Handle<GameObject> victoryMainPrefab;  // a panel template, or the bonus dialog "Dialog"
  Handle<GameObject> defeatMainPrefab;
  bool gameEnd = false;
  Handle<GameObject> rateItPrefab;  // the rating request, shown now and then after a story victory
  // State, declared so that the driver can read it.
  Handle<GameObject> tempWin;  // the victory panel held back behind a bonus chest dialog
  float timerNextLevel = 0;    // counts up after "b_nextLevel"; 0 is idle

private:
  Handle<GameObject> joy;
  Handle<GameObject> releaseButton;
  Handle<GameObject> Canvas;
  Handle<GameObject> t_death;
  bool paused = false;         // the pause menu is in view

public:
  // The controller of the running scene, or null with a log line naming the user.
  static MainConfig* inScene(const char* user);

  // What the fight asks of the match.
  const std::vector<Handle<GameObject>>& fighters() const override { return players; }
  bool isStoryLevel() const override { return StoryMode; }
  void opponentFell() override { deathNum += 1; }
  void playerDefeated() override { Defeat(); }
  Component& linkComponent() override { return *this; }

  void awake() override;
  void start() override;
  void update() override;

  void StartFight();
  void Victory();
  void Defeat();
  void PauseStart();

  // Runs the tap table's row for a button of that name; false when no row has it.
  bool pressButton(GameObject* button);
  bool isPaused() const { return paused; }
  GameObject* heldBackPanel() const { return tempWin.get(); }
  float nextLevelTimer() const { return timerNextLevel; }

  // The scene after a story victory, for the stored "StoryLevel" text; empty when the text is
  // no level number.
  static std::string nextStoryScene(const std::string& storyLevel);
  // Replaces the browser for the rating page (tests).
  static inline std::function<bool(const std::string&)> urlOpener;

private:
  void countDownToNextLevel();
  void keepPlayersFilled();
  void handleTap();
  void handleKeys();
  void showKillCount() const;
  void setReleaseButtonLive(bool live) const;
  void reportEvent(const char* eventName, const std::string& message) const;
  void showCanvas() const;
  void resume();
  bool runRow(const std::string& name, GameObject* button);
  void closeDialog(const char* cloneName);
  void openRatingPage() const;
  // A copy of the template attached to the main camera at its centre, under that name.
  GameObject* showPanel(GameObject* templ, Quat rotation, const std::string& name) const;
  static GetResources* rewardsOf(GameObject* panel, const char* occasion);
  void storyVictory(GameObject* panel);
  void multiplayerVictory(GameObject* panel);
  void maybeAskForRating();

public:
  static bool ratingDue(int rateIts, int storyLevel, int bigTimer, int rateTimer);
};

}  // namespace rb
