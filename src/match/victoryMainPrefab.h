#pragma once
// The timed reveal of a victory or defeat panel: the title after 1 s, the rewards box at
// 4.1 s with its background fading in over a second, the amounts 0.85 s after the box. The
// rewards were credited when the panel was made; this only shows them.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class victoryMainPrefab : public Component {
  RB_COMPONENT(victoryMainPrefab)
public:
  static constexpr float kTitleAt = 1.0f;
  static constexpr float kBoxAt = 4.1f;
  static constexpr float kAmountsAfterBox = 0.85f;

  Handle<GameObject> resurces;         // the rewards box with the panel's GetResources
  Handle<GameObject> resurcesBg;       // the box's background picture
  Handle<GameObject> resurcesContain;  // the rows of amounts
  Handle<GameObject> textVictory;      // the title
  bool defeat = false;
  float timer = 0;
  float timer2 = 0;
  int step = 0;

  void start() override;
  void update() override;
};

}  // namespace rb
