#pragma once
// A survival arena's supply of opponents, beside the match controller on "_MainConfig": one
// at the start and one more in the frame after each kill (two kills in one frame still bring
// one), at "resp2" while the player is far left and at "resp1" otherwise.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class survivalRespawn : public Component {
  RB_COMPONENT(survivalRespawn)
public:
  Handle<GameObject> botPrefab;  // the opponent template; its fighter carries SetBotSurvival
  Handle<GameObject> HERO;       // the player's body
  Handle<GameObject> resp;       // the spawn point chosen last
  int death = 0;                 // kill count seen this frame
  int oldDeath = 0;              // kill count seen the frame before
  bool needResp = false;         // an opponent is due

  // Left of this x the player is nearer the left spawn point.
  static constexpr float kLeftSide = -27;

  void start() override;
  void update() override;

private:
  GameObject* chooseSpawnPoint() const;
  void spawn();
};

}  // namespace rb
