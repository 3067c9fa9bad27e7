#pragma once
// A computer fighter's mind, on its body ("_BodyMain") beside Controll. At random intervals it
// decides what to do (attack, wander, pause, re-aim, or seek a weapon when unarmed) and every
// frame hands a movement vector to Controll.MovePlayer. It attacks by steering toward the point
// of its own movement pivot, which points at the enemy and spins, so that the weapon hanging
// from the body swings into the enemy. Every living fighter of the match is a possible enemy,
// the other computer fighters included.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class BotMovePivot;
class Controll;
class RigidBody2D;

class BOT : public Component {
  RB_COMPONENT(BOT)
public:
  int Difficult = 0;              // 0 to 10
  Handle<GameObject> movePivot;   // the pivot template; its copy for this fighter from the start
  bool CanDropWeapon = false;     // may throw its weapon at a distant enemy
  Handle<GameObject> targetPlayer;  // the enemy's body

private:
  // The match controller's players list itself (not a copy), valid while playersOwner lives.
  const std::vector<Handle<GameObject>>* players = nullptr;
  Handle<Component> playersOwner;

public:
  Handle<GameObject> pivotMove;  // the point to steer toward while attacking
  int skinNum = 0;               // applied at the start when 1 or more

private:
  float speed = 0;  // Controll.speed at the start
  float distance = 0;  // last measured distance to targetPlayer
  Vec2 wayPos;         // movement vector for wandering and weapon seeking
  int action = 0;
  float timerDist = 0;
  float timerAction = 0;
  float timerWeapon = 0;
  Handle<RigidBody2D> rb2D;
  Vec3 oldPos;  // the body's position at the decision
  float oldPosTimer = 0;
  int rndActionMin = 0;  // inclusive
  int rndActionMax = 0;  // exclusive
  float atkActionDelay = 0;
  float moveActionDelay = 0;
  int rndDropHit = 0;  // 0: this attack may end in a throw
  Handle<GameObject> targetWeapon;

  Handle<Controll> control;
  bool warnedNoPivot = false;
  bool warnedNoWeapon = false;

public:
  // What the action draw and the throw give.
  static constexpr int kSeekWeapon = -100;
  static constexpr int kAttack = 0;
  static constexpr int kWander = 1;
  static constexpr float kNobodyNear = 999.01f;
  static constexpr float kReach = 15.1f;
  static constexpr float kThrowReach = 27;
  static constexpr float kThrowMinDistance = 22;

  void start() override;
  void update() override;

  void SetBotDifficult(int dif);
  void FindTarget();
  void FindFreeWeapon();
  void MoveCharacter(Vec2 move);
  void WeaponToTarget();
  // Answers BotMovePivot.SetParent: the point this fighter steers toward.
  void SetPivotMove(GameObject* point);

  // One decision (step 3 of the loop): draws the action and sets its duration, mass and goals.
  void Decide();

  int currentAction() const { return action; }
  float measuredDistance() const { return distance; }
  Vec2 movement() const { return wayPos; }
  float actionTimeLeft() const { return timerAction; }
  float weaponGoalTimeLeft() const { return timerWeapon; }
  int dropRoll() const { return rndDropHit; }
  int actionMin() const { return rndActionMin; }
  int actionMax() const { return rndActionMax; }
  float attackDelay() const { return atkActionDelay; }
  float moveDelay() const { return moveActionDelay; }
  float startSpeed() const { return speed; }
  GameObject* weaponGoal() const { return targetWeapon.get(); }
  BotMovePivot* pivotComponent() const;

private:
  void prepareMovePivot();
  void measureDistance();
  void renewWeaponGoal();
  void drawWanderWay();
  void walk(float dt);
  void attack();
  void noFreeWeapon();
  void setBodyMass(float kg) const;
  Vec2 bodyPosition() const { return gameObject()->position().xy(); }
};

}  // namespace rb
