#pragma once
// A fighter's health bar: leaves the body at start so it rides above it without turning,
// registers itself with the fighter root ("SetHpBar"), and paints its fill red for computer
// fighters. Hides once the body is gone.
#include "engine/core/Component.h"

namespace rb {

class hpBar : public Component {
  RB_COMPONENT(hpBar)
public:
  Handle<GameObject> hpbar;  // the object whose horizontal scale shows health
  Handle<GameObject> parnt;  // the fighter's body: this object's parent at start

  void start() override;
  void update() override;

  static constexpr const char* kFillName = "levelbar_shkala";

private:
  void registerWith(GameObject* body);
  void paintFillRed(GameObject* node) const;
};

}  // namespace rb
