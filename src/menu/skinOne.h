#pragma once
// One skin tile: its name, its price (owned skins show none) and the worn-skin mark.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class skinOne : public Component {
  RB_COMPONENT(skinOne)
public:
  Handle<GameObject> skinNames;  // text: the skin's name
  Handle<GameObject> skinCost;   // text: the price

  void SetParams(int index);
};

// Kept for scenes that carry it: it shows nothing itself.
class applySkinView : public Component {
  RB_COMPONENT(applySkinView)
public:
  void ApplySkinView(int) {}
  void update() override {}
};

}  // namespace rb
