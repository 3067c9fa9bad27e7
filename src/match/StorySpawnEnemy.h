#pragma once
// A story level's second opponent: switched off at the start and brought in, at the spawn
// point farther from the player, once the first opponent has fallen. Only the first two
// entries of Enemys ever take part.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class StorySpawnEnemy : public Component {
  RB_COMPONENT(StorySpawnEnemy)
public:
  std::vector<Handle<GameObject>> Enemys;  // the opponents' "_BodyMain" objects
  Handle<GameObject> spawn1;
  Handle<GameObject> spawn2;
  Handle<GameObject> hero;  // the player's body, found on creation
  int numEnemy = 0;         // the opponent now in play

  void awake() override;
  void update() override;

private:
  void spawnCheck();
  void findHero();
};

}  // namespace rb
