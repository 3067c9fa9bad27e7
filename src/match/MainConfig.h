#pragma once
// The match controller on "_MainConfig": holds the fighters, starts the fight, counts fallen
// opponents and declares the result. Entry 0 of `players` is the player's body, entry 1 the
// first opponent's.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "fight/MatchLink.h"

namespace rb {

class MainConfig : public Component, public MatchLink {
  RB_COMPONENT(MainConfig)
public:
  bool StoryMode = false;
  bool multiplayerMode = false;
  bool survival = false;
  std::vector<Handle<GameObject>> players;  // fighters' "_BodyMain" objects
  bool startFight = false;  // the next frame starts the fight
  int deathNum = 0;         // opponents fallen in this match
  int deathForWin = 0;      // 0: every opponent in players
  Handle<GameObject> victoryMainPrefab;
  Handle<GameObject> defeatMainPrefab;
  bool gameEnd = false;

private:
  Handle<GameObject> joy;
  Handle<GameObject> releaseButton;
  Handle<GameObject> Canvas;
  Handle<GameObject> t_death;
  Handle<GameObject> tempWin;
  float timerNextLevel = 0;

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

private:
  void keepPlayersFilled();
  void showKillCount() const;
  void setReleaseButtonLive(bool live) const;
  void reportEvent(const char* eventName, const std::string& message) const;
};

}  // namespace rb
