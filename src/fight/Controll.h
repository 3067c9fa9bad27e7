#pragma once
// Moves a fighter's body ("_BodyMain") by setting its velocity: from the stick for the player,
// from BOT for computer fighters. Counts down stun, holds the weapon reference, and for the
// player applies the skin and the character skills from the profile.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class RigidBody2D;
class Stats;

class Controll : public Component {
  RB_COMPONENT(Controll)
public:
  float limitVelocity = 0;  // largest speed per axis; 0 in scene data means 999
  float speed = 0;
  Handle<GameObject> weapon;  // the held weapon, or empty
  float stun = 0;             // seconds; steering works only below 0

private:
  int massLow = 0;  // the stick was active in the previous physics step
  Handle<RigidBody2D> rb2D;
  Handle<GameObject> bashEffect;

public:
  bool startFight = false;
  bool bot = false;

private:
  Handle<GameObject> ButtonReleaseWeap;

public:
  void start() override;
  void fixedUpdate() override;

  void MovePlayer(Vec2 move);
  void SetWeapon(GameObject* gg);
  void ReleaseWeapon();
  void StartFight();
  void SetSkin(int skn);
  void SetCharStats();

  RigidBody2D* body() const;
  Stats* rootStats() const;

  // Each axis of v kept within [-limit, limit] without turning it.
  static Vec2 limitKeepingDirection(Vec2 v, float limit);

private:
  void countDownStun();
  void steerFromInput();
  void handOverWeaponSwing();
  void applyLimit();
  void setBashEffect(bool shown) const;
  void setReleaseButton(bool shown) const;
};

}  // namespace rb
