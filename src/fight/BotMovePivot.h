#pragma once
// The moving point a computer fighter steers toward: it rides on the fighter's body and in
// turn points at the enemy and spins, so the body and its hanging weapon swing in arcs.
// `pivot` is a child placed along this object's forward (+z) axis.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class BotMovePivot : public Component {
  RB_COMPONENT(BotMovePivot)
public:
  Handle<GameObject> target;   // the enemy body
  Handle<GameObject> parents;  // the body this rides on
  Handle<GameObject> pivot;

private:
  float speedRot = 300;  // degrees per second
  int side = 0;          // spin sense: 0 first turns toward the ground, 1 away from it
  float timer = 0.5f;    // above 0 points at the target, below 0 spins

public:
  // What BOT writes to re-aim: it points at the enemy and re-draws its spin.
  static constexpr float kReAim = 0.4f;

  void start() override;
  void update() override;

  void SetParent(GameObject* pr);
  void SetMove(float t);

  float spinSpeed() const { return speedRot; }
  int spinSide() const { return side; }
  float phaseTimer() const { return timer; }

private:
  void spin(float dt);
};

}  // namespace rb
