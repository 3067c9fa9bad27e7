#include "match/StorySpawnEnemy.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(StorySpawnEnemy) {
  t.field("Enemys", &StorySpawnEnemy::Enemys)
      .field("spawn1", &StorySpawnEnemy::spawn1)
      .field("spawn2", &StorySpawnEnemy::spawn2)
      .field("hero", &StorySpawnEnemy::hero)
      .field("numEnemy", &StorySpawnEnemy::numEnemy);
}

void StorySpawnEnemy::awake() {
  if (Enemys.size() < 2) logLine("StorySpawnEnemy: fewer than two Enemys; no second opponent will come");
  const GameObject* first = Enemys.empty() ? nullptr : Enemys[0].get();
  for (const Handle<GameObject>& e : Enemys) {
    GameObject* body = e.get();
    if (body && body != first && body->parent()) body->parent()->setActive(false);
  }
  findHero();
}

// The player may be created after this object; a missing one is looked for again at the spawn.
void StorySpawnEnemy::findHero() {
  if (GameObject* h = engine().find("HERO")) hero = h->findChild("_BodyMain");
}

void StorySpawnEnemy::update() {
  if (numEnemy < 0 || numEnemy >= static_cast<int>(Enemys.size())) return;
  if (!Enemys[static_cast<size_t>(numEnemy)]) spawnCheck();
}

void StorySpawnEnemy::spawnCheck() {
  if (!hero.wasSet()) findHero();
  // Measured from the body: the fighter root stays where the fighter was placed while its
  // ragdoll moves, so only the body says where the player is now.
  const GameObject* h = hero.get();
  const GameObject* s1 = spawn1.get();
  const GameObject* s2 = spawn2.get();
  float d1 = 0, d2 = 0;
  if (h && s1 && s2) {
    d1 = (h->position() - s1->position()).length();
    d2 = (h->position() - s2->position()).length();
  }
  if (numEnemy == 1) return;
  numEnemy += 1;
  if (numEnemy >= static_cast<int>(Enemys.size())) return;
  GameObject* body = Enemys[static_cast<size_t>(numEnemy)].get();
  GameObject* root = body ? body->parent() : nullptr;
  if (!root) {
    logLine("StorySpawnEnemy: the second opponent is gone; nobody comes");
    return;
  }
  if (!h) logLine("StorySpawnEnemy: no \"HERO\" with a \"_BodyMain\"; the second opponent comes at spawn2");
  const GameObject* at = d1 > d2 ? s1 : s2;
  // Moved before it is switched on: its set-up creates its weapon where the body stands.
  if (at) root->setPosition(at->position());
  root->setActive(true);
}

}  // namespace rb
