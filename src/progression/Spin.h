#pragma once
// The prize wheel "400.Ruletka": a spin turns the wheel for 2.5 seconds, then draws one of eight
// prizes, snaps the wheel into that prize's sector and pays it; taps stay blocked for a
// cool-down of 2.5 seconds more.
#include "engine/core/Component.h"

namespace rb {

class Random;

class Spin : public Component {
  RB_COMPONENT(Spin)
public:
  Handle<GameObject> EffectSpin;  // template created when the wheel stops

  void start() override;
  void update() override;

  void DoSpin();
  void SelectPrize();

  struct Prize {
    const char* name;     // shown under the wheel when it stops
    const char* counter;  // profile counter paid; null for gold
    int amount;
    int angleMin;  // wheel angle range [angleMin, angleMax) in degrees
    int angleMax;
  };
  // Prizes by draw: 0 scroll, 1 wood, 2 iron, 3 lava, 4 rock, 5 diamond, 6 powder, 7 gold.
  static const Prize kPrizes[8];
  // The draw: [0, 8), redrawn once on 0, and on a second 0 a third draw from [0, 3).
  static int drawPrize(Random& random);
  static int drawAngle(int prize, Random& random);
  int lastPrize() const { return lastPrize_; }

  float timer = 0;
  float timer2 = 0;
  Handle<GameObject> spinCircle;

private:
  void endSpin();
  void endCoolDown();
  int lastPrize_ = -1;
};

}  // namespace rb
