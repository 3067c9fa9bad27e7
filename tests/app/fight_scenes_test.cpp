// Every fight scene the menu can load: it loads without an error, holds one match controller
// with its mode's flag, lists the player's body first and only computer fighters after it,
// and starts with the player clear of the on-screen controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/Camera.h"
#include "engine/graphics/Screen.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/graphics/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "fight/BOT.h"
#include "fight/FightEffects.h"
#include "fight/arrowEnemy.h"
#include "fight/dmgTextEffect.h"
#include "match/MainConfig.h"
#include "match/NewWeaponBonus.h"
#include "match/NewWeaponBonusScroll.h"
#include "match/SetBotParams.h"
#include "match/SetBotStoryMode.h"
#include "fight/CameraMovement.h"
#include "fight/Controll.h"
#include "profile/catalogue_fixture.h"

namespace rb::test {
namespace {

struct SceneCase {
  std::string name;
  const char* mode;  // the flag that must be the only one set
  int opponents;     // listed in players after the player (survival: brought in later)
};

std::vector<SceneCase> fightScenes() {
  std::vector<SceneCase> out;
  for (int n = 1; n <= 22; ++n) {
    const bool second = n == 4 || n == 8 || n == 12 || n == 14 || n == 16 || n == 20 || n == 22;
    out.push_back({std::to_string(n), "StoryMode", second ? 2 : 1});
  }
  for (int n = 1; n <= 5; ++n) {
    const std::string d = std::to_string(n);
    out.push_back({d + "Survival", "survival", 0});
    out.push_back({d + "multiplayer1v1", "multiplayerMode", 1});
    out.push_back({d + "multiplayer5", "multiplayerMode", 4});
    out.push_back({d + "multiplayer5nw", "multiplayerMode", 4});
  }
  return out;
}

// Lines a healthy fight may log at its start: a fresh profile has no equipped weapon, and in
// the unarmed modes nobody finds a weapon to pick up.
bool expectedLine(const std::string& line, const std::string& scene) {
  if (line.find("weaponRespawn: the player starts unarmed") != std::string::npos) return true;
  return scene.find("nw") != std::string::npos && line.find("no weapon tagged") != std::string::npos;
}

class FightScenes : public CatalogueTest {
protected:
  void TearDown() override {
    Screen::setSize(1280, 720);
    CatalogueTest::TearDown();
  }
  void loadFight(const std::string& name) {
    store_.setString("StoryLevel", name.size() <= 2 ? name : "1");
    // Every third story fight offers a weapon and pauses for it; these checks are of the fight.
    store_.setInt("DoWeapRew", -1000);
    std::string error;
    ASSERT_TRUE(engine_.loadSceneNow(name, &error)) << error;
  }
  // The arena instance: the root whose name starts with "Arena_".
  GameObject* arena() const {
    GameObject* found = nullptr;
    engine_.forEachLiveObject([&](GameObject* o) {
      if (!found && !o->parent() && o->name.rfind("Arena_", 0) == 0) found = o;
    });
    return found;
  }
  // Every computer fighter stands still, so that only the player and the camera move.
  void stillOpponents() const {
    engine_.forEachLiveObject([](GameObject* o) {
      if (BOT* b = o->getComponent<BOT>()) b->setEnabled(false);
    });
  }
  // Moves a whole fighter (every part, so that no hinge pulls) and the weapon it holds (so
  // that its joint does not pull either) so that its body is at `to`.
  void moveFighter(const std::string& root, Vec2 to) const {
    GameObject* r = engine_.find(root);
    GameObject* body = r ? r->findChild("_BodyMain") : nullptr;
    ASSERT_NE(body, nullptr) << root;
    const Vec3 by{to.x - body->position().x, to.y - body->position().y, 0};
    r->setPosition(r->position() + by);
    const auto* control = body->getComponent<Controll>();
    if (GameObject* w = control ? control->weapon.get() : nullptr) w->setPosition(w->position() + by);
  }
};

struct ScreenCase {
  int width, height;
};
const ScreenCase kScreens[] = {{1280, 720}, {2340, 1080}};

// The on-screen control's box, grown by `margin` screen pixels on every side.
GameObject* control(const char* name) {
  GameObject* scaffold = engine().find("FightScaffold");
  GameObject* holder = scaffold ? scaffold->findChild("FightCanvas") : nullptr;
  GameObject* canvas = holder ? holder->findChild("Canvas") : nullptr;
  return canvas ? canvas->findChild(name) : nullptr;
}

UiBox controlBox(const char* name, float margin) {
  UiBox box;
  GameObject* o = control(name);
  EXPECT_NE(o, nullptr) << name;
  EXPECT_TRUE(o && Canvas::boxOf(*o, &box)) << name;
  box.rect.x -= margin;
  box.rect.y -= margin;
  box.rect.width += 2 * margin;
  box.rect.height += 2 * margin;
  return box;
}

TEST_F(FightScenes, EveryFightSceneLoadsWithItsModeItsPlayersAndThePlayerInTheClear) {
  const std::vector<SceneCase> scenes = fightScenes();
  ASSERT_EQ(scenes.size(), 42u);
  for (const SceneCase& c : scenes) {
    SCOPED_TRACE(c.name);
    store_.setString("StoryLevel", c.name.size() <= 2 ? c.name : "1");
    std::string error;
    ASSERT_TRUE(engine_.loadSceneNow(c.name, &error)) << error;
    frames(3);
    for (const std::string& line : logged()) EXPECT_TRUE(expectedLine(line, c.name)) << line;

    std::vector<GameObject*> configs;
    engine_.forEachLiveObject([&](GameObject* o) {
      if (o->name == "_MainConfig") configs.push_back(o);
    });
    ASSERT_EQ(configs.size(), 1u);
    const MainConfig* mc = configs[0]->getComponent<MainConfig>();
    ASSERT_NE(mc, nullptr);
    const std::string mode = c.mode;
    EXPECT_EQ(mc->StoryMode, mode == "StoryMode");
    EXPECT_EQ(mc->survival, mode == "survival");
    EXPECT_EQ(mc->multiplayerMode, mode == "multiplayerMode");
    ASSERT_EQ(mc->players.size(), static_cast<size_t>(c.opponents + 1));
    GameObject* hero = engine_.find("/HERO/_BodyMain");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(mc->players[0].get(), hero);
    EXPECT_EQ(hero->getComponent<BOT>(), nullptr);
    for (size_t i = 1; i < mc->players.size(); ++i) {
      ASSERT_NE(mc->players[i].get(), nullptr) << i;
      EXPECT_NE(mc->players[i]->getComponent<BOT>(), nullptr) << mc->players[i]->path();
    }
    if (mode == "survival") {
      EXPECT_GT(mc->deathForWin, 1000) << "a survival run never ends in victory";
      EXPECT_NE(engine_.find("SurvivalBot(Clone)/_BodyMain"), nullptr) << "the first opponent is in";
    }
    // A won story level goes on to the next one; a won match offers the same match again.
    if (mode != "survival") {
      const GameObject* panel = mc->victoryMainPrefab.get();
      ASSERT_NE(panel, nullptr);
      if (panel->name == "Dialog") {  // a bonus chest first, then its own panel
        const auto* bonus = panel->getComponent<NewWeaponBonus>();
        const auto* scroll = panel->getComponent<NewWeaponBonusScroll>();
        panel = bonus ? bonus->endLevelPref.get() : scroll ? scroll->endLevelPref.get() : nullptr;
        ASSERT_NE(panel, nullptr);
      }
      const bool next = panel->findChild("Board/Buttons/b_nextLevel") != nullptr;
      EXPECT_EQ(next, mode == "StoryMode") << panel->name;
      EXPECT_EQ(panel->findChild("Board/Buttons/b_restart") != nullptr, mode == "multiplayerMode") << panel->name;
    }
    if (mode == "multiplayerMode") {
      for (size_t i = 1; i < mc->players.size(); ++i) {
        const SetBotParams* p = mc->players[i]->getComponent<SetBotParams>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->mode5, c.opponents == 4);
        EXPECT_EQ(p->noweapon, c.name.find("nw") != std::string::npos);
      }
    }
    if (mode == "StoryMode") {
      const int n = std::stoi(c.name);
      EXPECT_EQ(mc->players[1]->getComponent<SetBotStoryMode>() != nullptr, n >= 18);
    }
    // The joystick (bottom left) and the release button (bottom right) leave the middle of the
    // screen free: at both aspect ratios the player stays within 3.5 units of the centre.
    const GameObject* cam = Camera::main()->gameObject();
    EXPECT_LT(std::abs(hero->position().x - cam->position().x), 3.5f);
    EXPECT_GT(hero->position().y, cam->position().y - 5.0f) << "above the bottom band of the controls";
  }
}

// The player pressed against either wall, at both aspect ratios: the camera stops at its bound
// and every part of the fighter, with half a unit to spare, is clear of the joystick and the
// release button.
TEST_F(FightScenes, ThePlayerAtEitherWallStaysClearOfTheControlsAtBothAspectRatios) {
  const char* scenes[] = {"1", "4", "7", "10", "13", "16", "3Survival", "4multiplayer5"};
  for (const ScreenCase& screen : kScreens) {
    Screen::setSize(screen.width, screen.height);
    for (const char* scene : scenes) {
      for (int side : {-1, 1}) {
        SCOPED_TRACE(testing::Message() << scene << " at " << screen.width << "x" << screen.height << ", wall "
                                        << (side < 0 ? "left" : "right"));
        loadFight(scene);
        frames(2);
        stillOpponents();
        GameObject* a = arena();
        ASSERT_NE(a, nullptr);
        GameObject* wall = a->findChild(side < 0 ? "WallL" : "WallR");
        ASSERT_NE(wall, nullptr);
        const GameObject* body = engine_.find("/HERO/_BodyMain");
        ASSERT_NE(body, nullptr);
        // The wall is 3 wide; the body stands a shoulder's width off its face.
        moveFighter("HERO", {wall->position().x - side * 2.1f, body->position().y});
        frames(300);
        const auto* follow = on<CameraMovement>("FightCamera");
        ASSERT_NE(follow, nullptr);
        const Camera* cam = Camera::main();
        const float bound = side < 0 ? follow->minX : follow->maxX;
        ASSERT_NEAR(cam->gameObject()->position().x, bound, 0.05f) << "the camera waits at its bound: " << cam->gameObject()->path() << " body at " << body->position().x;
        // Standing still, the ragdoll slumps a little: it stays nearer its wall than the camera's bound.
        ASSERT_LT(std::abs(body->position().x - (wall->position().x - side * 1.5f)), 3.5f) << "the player is at the wall";

        const float margin = 0.5f * cam->pixelsPerUnit();
        const UiBox controls[] = {controlBox("Joystick", margin), controlBox("ButtonReleaseWeap", margin)};
        // Every sprite of the fighter that is shown: limbs, head, body and its health bar.
        int parts = 0;
        std::vector<const GameObject*> open{body->parent()};
        while (!open.empty()) {
          const GameObject* part = open.back();
          open.pop_back();
          for (size_t i = 0; i < part->childCount(); ++i) open.push_back(part->child(i));
          if (!part->activeInHierarchy() || !part->getComponent<SpriteRenderer>()) continue;
          ++parts;
          const Vec2 at = cam->worldToScreen(part->position());
          for (const UiBox& box : controls) EXPECT_FALSE(box.contains(at)) << part->path() << " under a control";
        }
        EXPECT_GE(parts, 8) << "the body, the head and the limbs were looked at";
      }
    }
  }
}

// The first frame of every fight, at both aspect ratios, for a player who has no weapon yet:
// the release button is not shown, and the view ends inside the floor's art, not below it.
TEST_F(FightScenes, TheFirstFrameShowsNoReleaseButtonUnarmedAndNoStripBelowTheFloor) {
  for (const ScreenCase& screen : kScreens) {
    Screen::setSize(screen.width, screen.height);
    for (const SceneCase& c : fightScenes()) {
      SCOPED_TRACE(testing::Message() << c.name << " at " << screen.width << "x" << screen.height);
      loadFight(c.name);
      frames(1);
      const GameObject* button = control("ButtonReleaseWeap");
      ASSERT_NE(button, nullptr);
      EXPECT_FALSE(button->activeInHierarchy()) << "the release button while unarmed";

      GameObject* a = arena();
      ASSERT_NE(a, nullptr);
      GameObject* floor = a->findChild("Floor");
      ASSERT_NE(floor, nullptr);
      float artBottom = 1e9f;
      for (size_t i = 0; i < floor->childCount(); ++i) {
        auto* tile = floor->child(i)->getComponent<SpriteRenderer>();
        const SpriteDef* art = tile ? tile->resolvedSprite() : nullptr;
        ASSERT_NE(art, nullptr) << floor->child(i)->name;
        artBottom = std::min(artBottom, floor->child(i)->position().y - art->size.y * art->pivot.y);
      }
      const Camera* cam = Camera::main();
      EXPECT_GT(cam->viewCenter().y - cam->halfExtents().y, artBottom + 0.5f) << "the view's bottom edge";
    }
  }
}

// Opponents far off in nearly the same direction get arrows one behind the other; one off the
// other way keeps the first place on its own line.
TEST_F(FightScenes, EnemyArrowsPointingTheSameWayStackInsteadOfCovering) {
  loadFight("4multiplayer5");
  frames(2);
  stillOpponents();
  const Vec2 hero = engine_.find("/HERO/_BodyMain")->position().xy();
  struct Case {
    const char* enemy;
    Vec2 offset;
    int slot;  // in creation order Enemy1..Enemy4
  };
  const Case cases[] = {{"Enemy1", {30, 0}, 0}, {"Enemy2", {34, 3}, 1}, {"Enemy3", {-30, 0}, 0}, {"Enemy4", {38, -2}, 2}};
  for (const Case& c : cases) moveFighter(c.enemy, hero + c.offset);
  moveFighter("HERO", hero);
  frames(1);
  std::vector<const arrowEnemy*> arrows;
  engine_.forEachLiveObject([&](GameObject* o) {
    if (const arrowEnemy* a = o->getComponent<arrowEnemy>()) arrows.push_back(a);
  });
  ASSERT_EQ(arrows.size(), 4u);
  std::vector<Vec3> tips;
  for (size_t i = 0; i < arrows.size(); ++i) {
    SCOPED_TRACE(cases[i].enemy);
    EXPECT_EQ(arrows[i]->stackSlot(), cases[i].slot);
    ASSERT_GT(arrows[i]->gameObject()->childCount(), 0u);
    tips.push_back(arrows[i]->gameObject()->child(0)->position());
  }
  // The three arrows to the right lie apart along their line, not on top of each other.
  EXPECT_GT(distance(tips[0], tips[1]), 0.9f);
  EXPECT_GT(distance(tips[1], tips[3]), 0.9f);
  EXPECT_GT(distance(tips[0], tips[3]), 1.8f);
}

// A hit's number and a heal's, copied from the scene's templates as the fight copies them,
// draw above every part of every fighter and every weapon, and an ordinary hit's is as big
// and as outlined as the game's critical style asks of every number.
TEST_F(FightScenes, DamageAndHealNumbersDrawAboveEveryFighterAndWeapon) {
  loadFight("1multiplayer5");
  frames(2);
  int highest = -1000;
  engine_.forEachLiveObject([&](GameObject* o) {
    const GameObject* root = o;
    while (root->parent()) root = root->parent();
    const bool fighterOrWeapon = root->name == "HERO" || root->name.rfind("Enemy", 0) == 0;
    if (!fighterOrWeapon) return;
    for (size_t i = 0; i < o->componentCount(); ++i)
      if (auto* d = dynamic_cast<Drawable*>(o->component(i))) highest = std::max(highest, d->sortingOrder);
  });
  ASSERT_GT(highest, 0) << "fighters and weapons were found";
  for (const char* name : {"dmgText", "restoreHp"}) {
    SCOPED_TRACE(name);
    GameObject* copy = fight::copyTemplate(name, "test", engine_.find("/HERO/_BodyMain")->position(), Quat{});
    ASSERT_NE(copy, nullptr);
    fight::startTextEffect(copy);
    frames(1);
    const auto* text = copy->getComponent<TextMesh>();
    ASSERT_NE(text, nullptr);
    EXPECT_GT(text->sortingOrder, highest);
    EXPECT_TRUE(text->bold);
    EXPECT_GE(text->size, dmgTextEffect::kMinSize);
    EXPECT_GE(text->outlineWidth, text->size * dmgTextEffect::kOutlineShare - 1e-6f);
  }
}

}  // namespace
}  // namespace rb::test
