#pragma once
// The star reveal: 4 s after being enabled it hides the first three stars, then lights ea of
// them one by one, delay seconds apart, and stops. The down-arrow key starts it over.
#include <vector>

#include "engine/core/Component.h"

namespace rb {

class starFxController : public Component {
  RB_COMPONENT(starFxController)
public:
  static constexpr float kStartWait = 4.0f;

  std::vector<Handle<GameObject>> starFX;
  int ea = 0;  // how many stars to light
  float delay = 0.5f;
  // The last one created; the effect picker sets its ea.
  static inline Handle<starFxController> myStarFxController;

  void awake() override;
  void onEnable() override;
  void update() override;
  Sequence Start2();
  void Reset();

  int lit() const { return currentEa; }
  bool finished() const { return isEnd; }
  bool running() const { return ischeckStart; }

private:
  void step();
  void setStarsActive(bool active);

  int currentEa = 0;
  float currentDelay = 0;
  bool isEnd = false;
  int idStar = 0;
  bool ischeckStart = false;
};

}  // namespace rb
