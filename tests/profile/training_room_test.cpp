// The training room and the prefabs it is built from: everything loads, the scene carries
// what the fight code looks up by name, fighters are assembled the way hits and pick-ups
// expect, and the tuning plays: the stick flies the fighter and a swung weapon hurts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/ui/UIButton.h"
#include "fight/CameraMovement.h"
#include "fight/Controll.h"
#include "fight/Stats.h"
#include "fight/WeaponMain.h"
#include "match/MainConfig.h"
#include "profile/catalogue_fixture.h"

namespace rb::test {
namespace {

class TrainingRoom : public CatalogueTest {
protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    input_ = static_cast<Input*>(&engine_.addModule(std::make_unique<Input>()));
  }
  // Equips catalogue entry `index` as the player's weapon item before the room loads.
  void equip(int index) {
    store_.setString("weapon", "7");
    store_.setString("7", std::to_string(index) + ";0;1;0;0;0;0;0;0");
  }
  Vec2 bodyAt(const std::string& root) const { return engine_.find(root + "/_BodyMain")->position().xy(); }

  Input* input_ = nullptr;
};

TEST_F(TrainingRoom, EveryPrefabLoadsWithoutErrors) {
  const std::filesystem::path folder = std::filesystem::path(engine_.assetsDir()) / "prefabs";
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_NE(engine_.prefab(name, &error), nullptr) << error;
    ++count;
  }
  EXPECT_GE(count, 34 + 10) << "the weapons and the other templates";
}

TEST_F(TrainingRoom, LoadsAndRunsWithoutComplaints) {
  equip(1);
  loadTrainingRoom();
  frames(120);
  for (const std::string& line : logged()) ADD_FAILURE() << line;
}

TEST_F(TrainingRoom, CarriesEveryObjectTheFightLooksUpByName) {
  loadTrainingRoom();
  for (const char* name : {"_MainConfig", "_WeaponCollector", "_SkinCollector", "dmgText", "restoreHp", "effectRevive",
                           "flameEffect", "fireWeapon", "electicWeapon", "sunWeapon", "Canvas",
                           "ButtonReleaseWeap", "releaseButton", "HERO"})
    EXPECT_NE(engine_.find(name), nullptr) << name;
  frames(1);
  EXPECT_NE(engine_.find("Joystick"), nullptr) << "shown once the fight has started";

  const MainConfig* match = on<MainConfig>("_MainConfig");
  ASSERT_NE(match, nullptr);
  ASSERT_EQ(match->players.size(), 4u) << "the player and three opponents";
  EXPECT_EQ(match->players[0].get(), engine_.find("HERO/_BodyMain"));
  int unarmed = 0;
  for (size_t i = 1; i < match->players.size(); ++i) {
    GameObject* body = match->players[i].get();
    ASSERT_NE(body, nullptr);
    EXPECT_NE(body->parent()->name, "HERO");
    EXPECT_TRUE(body->getComponent<Controll>()->bot) << "opponents never read the stick";
    if (!body->getComponent<Controll>()->weapon) ++unarmed;
  }
  EXPECT_EQ(unarmed, 1);

  int freeWeapons = 0;
  engine_.forEachLiveObject([&](GameObject* o) {
    if (o->getComponent<WeaponMain>() && !o->getComponent<WeaponMain>()->player) ++freeWeapons;
  });
  EXPECT_GE(freeWeapons, 4);
}

TEST_F(TrainingRoom, TheControlsWaitForTheFightToStart) {
  loadTrainingRoom();
  // The controller found the stick and the release button in its creation step, although both
  // are listed after it in the scene.
  GameObject* canvas = engine_.find("Canvas");
  ASSERT_NE(canvas, nullptr);
  GameObject* stick = canvas->findChild("Joystick");
  ASSERT_NE(stick, nullptr);
  EXPECT_FALSE(stick->activeSelf());
  const UIButton* release = on<UIButton>("releaseButton");
  ASSERT_NE(release, nullptr);
  EXPECT_FALSE(release->interactable);
  frames(1);  // the room starts its fight on the first frame
  EXPECT_TRUE(stick->activeInHierarchy());
  EXPECT_TRUE(release->interactable);
}

TEST_F(TrainingRoom, FightersAreAssembledForHitsAndPickUps) {
  loadTrainingRoom();
  const MainConfig* match = on<MainConfig>("_MainConfig");
  ASSERT_NE(match, nullptr);
  for (const Handle<GameObject>& entry : match->players) {
    GameObject* root = entry->parent();
    SCOPED_TRACE(root->name);
    ASSERT_NE(root->getComponent<Stats>(), nullptr);
    std::set<std::string> groups;
    int hinges = 0;
    engine_.forEachLiveObject([&](GameObject* o) {
      if (!o->isChildOf(root) || o == root) return;
      // Whatever a weapon can strike on a fighter is tagged, and its parent is the fighter root.
      if (!o->getComponents<Collider2D>().empty()) {
        EXPECT_TRUE(o->tag == "Hero" || o->tag == "ForHit") << o->name << " is tagged " << o->tag;
        EXPECT_EQ(o->parent(), root) << o->path();
      }
      // A fighter's own parts pass through each other.
      if (RigidBody2D* body = o->getComponent<RigidBody2D>()) {
        EXPECT_TRUE(body->ignoreOwnRoot) << o->path();
      }
      if (HingeJoint2D* hinge = o->getComponent<HingeJoint2D>()) {
        ++hinges;
        EXPECT_EQ(hinge->connectedBody.get(), entry->getComponent<RigidBody2D>()) << o->path();
      }
      if (o->parent() == root) groups.insert(o->name);
    });
    EXPECT_EQ(groups, (std::set<std::string>{"_BodyMain", "HEAD", "HAND", "FOOT"}));
    EXPECT_EQ(hinges, 5) << "head, two arms, two legs";
    EXPECT_NE(entry->findChild("bashEffect"), nullptr);
  }
}

TEST_F(TrainingRoom, FightersWeaponsAndTheArenaAllMeetOnTheirLayers) {
  std::ifstream file(std::filesystem::path(engine_.assetsDir()) / "settings.json");
  const Json settings = Json::parse(file, nullptr, false);
  ASSERT_TRUE(settings.contains("physics.layers"));
  PhysicsSettings layers;
  std::string error;
  ASSERT_TRUE(PhysicsSettings::fromJson(settings["physics.layers"], layers, &error)) << error;
  const int fighter = layers.layerIndex("Fighter"), weapon = layers.layerIndex("Weapon"), arena = layers.layerIndex("Arena");
  const int ui = layers.layerIndex("UI");
  ASSERT_TRUE(fighter >= 0 && weapon >= 0 && arena >= 0 && ui >= 0);
  for (auto [a, b] : {std::pair{fighter, fighter}, {fighter, weapon}, {fighter, arena}, {weapon, weapon}, {weapon, arena}})
    EXPECT_TRUE(layers.collides(a, b)) << layers.layerNames[a] << " and " << layers.layerNames[b];

  // The scene puts every fighter part, weapon, arena collider and panel button on its named
  // layer; the buttons' layer meets none of the others.
  for (int other : {fighter, weapon, arena}) EXPECT_FALSE(layers.collides(ui, other)) << layers.layerNames[other];
  loadTrainingRoom();
  engine_.forEachLiveObject([&](GameObject* o) {
    if (o->getComponents<Collider2D>().empty()) return;
    const int want = o->getComponent<WeaponMain>()            ? weapon
                     : o->root()->getComponent<Stats>() != nullptr ? fighter
                     : o->tag == "Button"                        ? ui
                                                                 : arena;
    EXPECT_EQ(o->layer, want) << o->path();
  });
}

TEST_F(TrainingRoom, TheArenaAndTheCameraBoundsHaveTheGamesScale) {
  loadTrainingRoom();
  const BoxCollider2D* floor = on<BoxCollider2D>("Floor");
  const BoxCollider2D* ceiling = on<BoxCollider2D>("Ceiling");
  GameObject* left = engine_.find("WallL");
  GameObject* right = engine_.find("WallR");
  ASSERT_TRUE(floor && ceiling && left && right);
  const float width = right->position().x - left->position().x - left->getComponent<BoxCollider2D>()->size.x;
  const float floorTop = engine_.find("Floor")->position().y;
  const float height = engine_.find("Ceiling")->position().y - ceiling->size.y / 2 - floorTop;
  EXPECT_GE(width, 80);
  EXPECT_LE(width, 120);
  EXPECT_GE(height, 25);
  EXPECT_LE(height, 35);

  // With the widest view (size 7 on a 19.5:9 screen is wider than size 5), the camera bounds
  // keep the view inside the walls and above the floor's underside.
  const CameraMovement* follow = on<CameraMovement>("FightCamera");
  ASSERT_NE(follow, nullptr);
  EXPECT_EQ(follow->hero.get(), engine_.find("HERO/_BodyMain"));
  const float halfWidth = 7.0f * 1280.0f / 720.0f;
  EXPECT_GE(follow->minX - halfWidth, left->position().x - 1.5f - 0.01f);
  EXPECT_LE(follow->maxX + halfWidth, right->position().x + 1.5f + 0.01f);
  EXPECT_LE(follow->maxY + 7.0f, engine_.find("Ceiling")->position().y + ceiling->size.y / 2 + 0.01f);
  // The lowest camera (y = -6) still shows floor at the bottom of the view.
  EXPECT_LT(-6.0f - 7.0f, floorTop - 1.0f);
}

TEST_F(TrainingRoom, ThePlayerPicksUpTheEquippedWeaponAndFliesWhereTheStickPoints) {
  equip(1);
  loadTrainingRoom();
  frames(10);
  Controll* control = on<Controll>("HERO/_BodyMain");
  ASSERT_NE(control, nullptr);
  ASSERT_TRUE(control->weapon) << "the spawned weapon is held at once";
  EXPECT_EQ(control->weapon->getComponent<WeaponMain>()->weaponName,
            weapons()->weaponAt(1)->getComponent<WeaponMain>()->weaponName);

  struct Case {
    Vec2 stick;
  };
  for (const Case& c : {Case{{1, 0.5f}}, Case{{-1, 0.2f}}, Case{{0.3f, 1}}}) {
    SCOPED_TRACE(std::to_string(c.stick.x) + "," + std::to_string(c.stick.y));
    const Vec2 from = bodyAt("HERO");
    input_->setStickOverride(c.stick);
    frames(25);  // half a second
    const Vec2 moved = bodyAt("HERO") - from;
    // At least 3 units in half a second, within 20 degrees of the stick's direction.
    EXPECT_GT(moved.length(), 3.0f);
    const float cosine = (moved.x * c.stick.x + moved.y * c.stick.y) / (moved.length() * c.stick.length());
    EXPECT_GT(cosine, 0.94f);
  }
  input_->setStickOverride({0, 0});
  // Let go, the fighter coasts, then falls, still holding its weapon (it may come down on the
  // corner of the platform above the spawn, so the fall is looked for over the whole while).
  float fastestDown = 0;
  for (int i = 0; i < 100; ++i) {
    frames(1);
    fastestDown = std::min(fastestDown, on<RigidBody2D>("HERO/_BodyMain")->getVelocity().y);
  }
  EXPECT_LT(fastestDown, -1.0f);
  EXPECT_TRUE(control->weapon);
}

TEST_F(TrainingRoom, TheReleaseButtonShowsWhileAWeaponIsHeldAndLetsItGo) {
  equip(1);
  loadTrainingRoom();
  frames(10);
  Controll* control = on<Controll>("HERO/_BodyMain");
  ASSERT_TRUE(control && control->weapon);
  GameObject* weapon = control->weapon.get();
  ASSERT_NE(engine_.find("ButtonReleaseWeap"), nullptr) << "shown while a weapon is held";
  UIButton* button = on<UIButton>("releaseButton");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Click(), 1);
  frames(1);
  EXPECT_FALSE(control->weapon);
  EXPECT_EQ(engine_.find("ButtonReleaseWeap"), nullptr) << "hidden once the hands are empty";
  EXPECT_EQ(weapon->tag, "WeaponFree");
}

TEST_F(TrainingRoom, ASwungWeaponHurtsTheOpponentItStrikes) {
  equip(20);  // a steel warhammer
  loadTrainingRoom();
  frames(10);
  Stats* target = on<Stats>("Enemy1");
  ASSERT_NE(target, nullptr);
  const float hp = target->hp;
  // Orbit the first opponent: steer at it with a sideways share, so that the hammer trailing
  // on its joint sweeps through it again and again.
  for (int step = 0; step < 200 && target->hp == hp; ++step) {
    const Vec2 to = bodyAt("Enemy1") - bodyAt("HERO");
    const Vec2 dir = to * (1.0f / std::max(to.length(), 0.001f));
    const float side = to.length() > 5 ? 0.3f : 1.2f;
    input_->setStickOverride({dir.x - dir.y * side, dir.y + dir.x * side});
    frames(3);
  }
  EXPECT_LT(target->hp, hp) << "a hit landed within 12 seconds";
  bool shown = false;
  engine_.forEachLiveObject([&](GameObject* o) { shown = shown || o->name == "dmgText(Clone)"; });
  EXPECT_TRUE(shown) << "and put up its number";
}

}  // namespace
}  // namespace rb::test
