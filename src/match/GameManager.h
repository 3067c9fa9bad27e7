#pragma once
// Counts the installation's total play time into the profile ("bigTimer", whole seconds, at
// most about 10 s behind), paused time included. One copy lives for the whole run: the first
// to be created is kept across scene loads, and any later copy removes itself at creation.
#include "engine/core/Component.h"

namespace rb {

class GameManager : public Component {
  RB_COMPONENT(GameManager)
public:
  float bigGameTimer = 0;      // play time so far, seconds
  float bigGameTimerTemp = 0;  // play time at the last save
  int rateItDelay = 0;         // scene data; nothing reads it

  static Handle<GameManager> inst;  // the kept copy, empty until one is created
  static constexpr float kSaveEvery = 10;

  void awake() override;
  void start() override;
  void update() override;
};

}  // namespace rb
