#pragma once
// An arrow that rides on the player's body and points at a distant computer fighter (the
// body it was placed under). Its art (the first child) points along +x. Arrows pointing
// nearly the same way stack outward one behind the other, so two opponents read as a double
// chevron instead of one arrow drawn twice.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class arrowEnemy : public Component {
  RB_COMPONENT(arrowEnemy)
private:
  Handle<GameObject> parentBot;
  Handle<GameObject> Hero;

public:
  // Arrows closer than this in direction share a line.
  static constexpr float kSameDirectionDegrees = 14;
  // How far each further arrow of a line sits beyond the one before.
  static constexpr float kStackSpacing = 1.1f;

  void start() override;
  void update() override;
  void onEnable() override;
  void onDisable() override;

  // 0 for the first arrow shown in its direction, 1 for the next, ...; -1 while hidden.
  int stackSlot() const { return slot_; }

private:
  int slotAmongEarlierArrows() const;
  void placeArt();

  float angle_ = 0;  // degrees, while shown
  int slot_ = -1;
  Vec3 artBase_;     // the art's local position in the template
  bool haveArt_ = false;

  static std::vector<arrowEnemy*>& live();
};

}  // namespace rb
