#pragma once
// A weapon: hangs from its holder's body by a distance joint and hurts other fighters by the
// speed at which it strikes. Free (nobody's), held, or released: for 2 seconds after release
// it still belongs to its thrower.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class LineRenderer;
class RigidBody2D;
class Stats;

class WeaponMain : public Component {
  RB_COMPONENT(WeaponMain)
public:
  std::string weaponName;
  float damage = 0;
  float chanceDisarm = 0;    // percent; above 15 shows "sunWeapon"
  float chanceCrit = 0;      // percent
  float critDamage = 0;      // 1.5 is added when prepared; multiplies critical damage
  float stunCoeficient = 0;  // above 1.5 shows "electicWeapon"
  float lifeSteal = 0;       // percent of dealt damage
  float backDamage = 0;      // carried only
  float fireDamage = 0;      // first burn; above 0 shows "fireWeapon"
  Handle<GameObject> player;      // the holder's body
  Handle<GameObject> lastPlayer;  // credited with hits; kept 2 seconds after release

private:
  Handle<GameObject> hitEffect;
  Handle<GameObject> playerHero;
  Handle<GameObject> freeWeapon;
  Handle<GameObject> dmgText;
  float timerDamage = 0;
  float timerLastPlayer = 0;
  float timerHitEffect = -15;
  float timerEffectApply = 0;

public:
  void start() override;
  void update() override;
  // Continuous collision only while the weapon is fast enough to pass through a body.
  void fixedUpdate() override;
  void onContactBegin(const Contact2D& contact) override;

  // The hit handling of a collision with `struck`, at the weapon's present velocity.
  void Hit(GameObject* struck);
  void DoDamage(float dd, GameObject* pp);
  void StartEffect();
  void StopEffect();
  void SetPlayer(GameObject* pl);

  // The damage of a hit at this speed before the critical roll.
  float hitDamage(float speed) const { return speed / 10 * damage * 0.7f; }
  float cooldownLeft() const { return timerDamage; }
  GameObject* effectObject() const { return hitEffect.get(); }

private:
  void prepareChildren();
  void attachElementEffects();
  void attachEffect(const char* templateName);
  void showHolderLine();
  void countDownRelease(float dt);
  void hitFighter(GameObject* struck, float speed);
  void setOnFire(GameObject* root, GameObject* struck) const;
  float weaponSpeed();
  // The fastest any point of the weapon may move in the coming step, in m/s.
  float sweepSpeed(const RigidBody2D& body);

  float reach = -1;  // farthest point of the colliders from the centre of mass; -1: not yet measured
  // Looked up once (a look-up is a walk over the object's components): the weapon's own body and
  // line, and the body of the holder they were last looked up for.
  Handle<RigidBody2D> body_;
  Handle<LineRenderer> line_;
  Handle<GameObject> holderSeen_;
  Handle<RigidBody2D> holderBody_;
  RigidBody2D* ownBody();
  RigidBody2D* holderBody();
};

}  // namespace rb
