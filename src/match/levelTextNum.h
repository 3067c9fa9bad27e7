#pragma once
// The "LEVEL n" caption of a story level, riding on the main camera. Outside story levels it
// removes itself before it is ever drawn. Once the result is declared it goes out, so it does
// not show between the result panel's title and frame.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class MainConfig;

class levelTextNum : public Component {
  RB_COMPONENT(levelTextNum)
public:
  Handle<GameObject> texts;  // three text objects (the caption and its outline layers)
  Handle<GameObject> texts1;
  Handle<GameObject> texts2;

  void start() override;
  void update() override;

private:
  Handle<MainConfig> config_;
};

}  // namespace rb
