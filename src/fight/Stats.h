#pragma once
// A fighter's health on its root object: damage, stun, knock-back, regeneration, the revive
// roll, the player's one revive offer in story levels, and death, at which the ragdoll falls
// apart. The player's root is named "HERO".
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class Controll;

class Stats : public Component {
  RB_COMPONENT(Stats)
public:
  float maxHp = 0;
  float hp = 0;
  float stunResist = 0;   // stun is multiplied by stunResist + 1; never below -0.8 once used
  float chanceRevive = 0; // percent
  float regenHp = 0;      // restored every 5 seconds

private:
  Handle<GameObject> playerHero;  // the player's body
  Handle<GameObject> curPlayer;   // this fighter's "_BodyMain"
  Handle<GameObject> hpBar;       // its x scale shows hp
  float coefHp = 0;               // bar scale per hit point
  float timerRegen = 0;
  int chanceRev = 0;  // 1 once the revive offer has been considered
  int sendMetr = 0;   // 1 once this fighter has reported the defeat
  bool dying = false; // StartDeath ran; the component goes at the end of the frame

public:
  void start() override;
  void update() override;

  void RestoreHp(float rest);
  void Revive();
  void DoDamage(float d, float stunCoef);
  void StartDeath();
  void AddVelocity(Vec2 velo);
  void SetHpBar(GameObject* hb);
  void SetHpMax();
  void SetMaxHp();
  void DisarmCharacter();

  // A fighter is alive while it has a Stats that has not started dying.
  static Stats* aliveOn(const GameObject* root);
  bool isDying() const { return dying; }
  bool isHero() const;
  GameObject* body() const { return curPlayer.get(); }
  GameObject* bar() const { return hpBar.get(); }
  float barCoefficient() const { return coefHp; }
  bool reviveOfferSpent() const { return chanceRev != 0; }
  bool defeatReported() const { return sendMetr != 0; }

private:
  Controll* bodyControl() const;
  bool holdBackForReviveOffer();
  void stunBody(float d, float stunCoef);
  void redrawBar() const;
  void showHealText(float rest) const;
  void loosenPart(GameObject* part) const;
};

}  // namespace rb
