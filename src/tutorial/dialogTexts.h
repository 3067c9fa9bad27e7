#pragma once
// A tutorial text bubble: while shown it pauses the fight until tapped (a tap counts only after
// 0.6 s of real time), then shows the next link of its chain. A bubble that finishes the stage
// wins the level when closed; an always-on bubble never pauses and never closes.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class dialogTexts : public Component {
  RB_COMPONENT(dialogTexts)
public:
  Handle<GameObject> nextObject;
  bool falseActive = false;  // hidden until a chain shows it
  bool alwaysOn = false;
  bool finishStage = false;

  void start() override;
  void update() override;

private:
  float timer = -0.1f;
};

}  // namespace rb
