#pragma once
// Opponents set up by the line-up components in a scene with the real catalogues: what each
// fighter got (difficulty, weapon index, skin index, health and weapon stats), and a replay of
// the engine's generator to check the exact order of draws.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/graphics/SpriteRenderer.h"
#include "fight/BOT.h"
#include "fight/Controll.h"
#include "fight/Stats.h"
#include "fight/WeaponMain.h"
#include "fight/fixtures/FightScene.h"
#include "profile/SkinCollector.h"
#include "profile/WeaponCollector.h"

namespace rb::test {

// What a set-up gave one fighter.
struct Outcome {
  int difficulty = -1;
  int weaponIndex = -1;  // -1: no weapon copy
  int skin = -1;
  WeaponMain* weapon = nullptr;
  Stats* stats = nullptr;
  float hpBefore = 0;  // before the set-up, skin bonus not yet added
};

// The draws as written: int a..b inclusive (no draw for one value), real a..b.
struct Replay {
  Random r;
  int intIn(int a, int b) { return a == b ? a : r.range(a, b + 1); }
  float real(float a, float b) { return r.range(a, b); }
};

class LineupTest : public FightSceneTest {
protected:
  // The player and `opponents` computer fighters (roots "BOT1".."BOTn") with the catalogues.
  void loadLineup(int opponents, const json& config = json::object()) {
    std::vector<json> objects = {{{"prefab", "_WeaponCollector"}}, {{"prefab", "_SkinCollector"}}};
    std::vector<std::string> bodies = {"HERO/_BodyMain"};
    objects.push_back(fighter(FighterSpec{}));
    for (int i = 1; i <= opponents; ++i) {
      FighterSpec s;
      s.root = "BOT" + std::to_string(i);
      s.at = {6.0f * i, 0};
      s.bot = true;
      objects.push_back(botFighter(s));
      bodies.push_back(s.root + "/_BodyMain");
    }
    objects.push_back(mainConfig(bodies, config));
    load(objects);
  }
  WeaponCollector* weapons() const { return on<WeaponCollector>("_WeaponCollector"); }
  SkinCollector* skins() const { return on<SkinCollector>("_SkinCollector"); }

  // Adds a set-up component of type T, with its fields set first, to a fighter's body; the
  // component acts as it is added, like one created with its fighter.
  template <class T>
  Outcome setUp(const std::string& root, const std::function<void(T&)>& fields = {}) {
    GameObject* body = find(root + "/_BodyMain");
    Outcome o;
    o.stats = find(root)->getComponent<Stats>();
    o.hpBefore = o.stats->hp;
    const std::vector<GameObject*> before = weaponObjects();
    auto c = std::make_unique<T>();
    if (fields) fields(*c);
    body->addComponent(std::move(c));
    o.difficulty = body->getComponent<BOT>()->Difficult;
    for (GameObject* w : weaponObjects())
      if (std::find(before.begin(), before.end(), w) == before.end()) {
        o.weapon = w->getComponent<WeaponMain>();
        o.weaponIndex = catalogueIndexOf(w->name);
      }
    const std::string look = body->getComponent<SpriteRenderer>()->sprite;
    for (int k = 0; k < skins()->count(); ++k)
      if (skins()->bodyOf(k) == look) {
        o.skin = k;
        break;
      }
    return o;
  }
  std::vector<GameObject*> weaponObjects() const {
    std::vector<GameObject*> out;
    engine_.forEachLiveObject([&](GameObject* o) {
      if (o->getComponent<WeaponMain>() && !o->destroyPending()) out.push_back(o);
    });
    return out;
  }
  // "Weapon_Pike(Clone)" is the copy of the catalogue entry named "Weapon_Pike".
  int catalogueIndexOf(const std::string& copyName) const {
    for (int i = 0; i < weapons()->count(); ++i)
      if (weapons()->Weapons[static_cast<size_t>(i)]->name + "(Clone)" == copyName) return i;
    return -2;
  }
  const WeaponMain& templateOf(int index) const {
    return *weapons()->Weapons[static_cast<size_t>(index)]->getComponent<WeaponMain>();
  }
  int lastWeapon() const { return weapons()->count() - 1; }
  int lastSkin() const { return skins()->count() - 1; }
};

}  // namespace rb::test
