#pragma once
// The real "MainMenu" scene in a real engine with a profile file of its own, a fixed clock, the
// input module, and taps the way a player makes them: the pointer goes down on an object's
// screen point and up again.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Camera.h"
#include "engine/graphics/Screen.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/graphics/TextMesh.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/physics/Collider2D.h"
#include "menu/Menu.h"
#include "profile/catalogue_fixture.h"

namespace rb::test {

class MenuTest : public CatalogueTest {
protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    Screen::setSize(1280, 720);
    platform().clock.setNow(DateTime{2026, 3, 14, 12, 0, 0});
    platform().settings.clear();
    input_ = static_cast<Input*>(&engine_.addModule(std::make_unique<Input>()));
  }
  void TearDown() override {
    platform().clock.useRealClock();
    platform().settings.clear();
    CatalogueTest::TearDown();
  }
  // Loads the menu and runs its first frame (the before-first-frame steps).
  void loadMenu() {
    std::string error;
    ASSERT_TRUE(engine_.loadSceneNow("MainMenu", &error)) << error;
    frames(1);
  }
  // A profile that has been through its first start already and has had today's daily package
  // and calendar slot (on a new day they open over the menu and take the taps), with these changes.
  void returningPlayer(const std::map<std::string, int>& ints = {}, const std::map<std::string, std::string>& texts = {}) {
    store_.setInt("firstStart", 1);
    store_.setInt("dailyRew5", platform().clock.now().day);
    store_.setInt("weekDay4", platform().clock.now().day);
    store_.setString("items", "1");
    store_.setInt("lastItem", 1);
    store_.setString("1", "1;0;0;0;0;0;0;0;0");
    store_.setString("weapon", "1");
    store_.setString("StoryLevel", "1");
    store_.setString("MultiplayerMode", "multiplayer1v1");
    store_.setInt("s0", 1);
    for (const auto& [k, v] : ints) store_.setInt(k, v);
    for (const auto& [k, v] : texts) store_.setString(k, v);
  }
  // A tap on the object's centre: down in one frame, up in the next. False when it is off screen.
  bool tap(const std::string& name) {
    GameObject* o = engine_.find(name);
    if (!o) {
      ADD_FAILURE() << "no active \"" << name << "\" to tap";
      return false;
    }
    const Vec2 p = Camera::main()->worldToScreen(o->position());
    if (p.x < 0 || p.y < 0 || p.x >= 1280 || p.y >= 720) return false;
    input_->pressPointer(0, p);
    frames(1);
    input_->releasePointer(0, p);
    frames(1);
    return true;
  }
  Menu* menu() const { return on<Menu>("Menu"); }
  float rootX() const { return engine_.find("Menu")->position().x; }
  std::string text(const std::string& name) const {
    GameObject* o = engine_.find(name);
    auto* t = o ? o->getComponent<TextMesh>() : nullptr;
    return t ? t->text : "<no text " + name + ">";
  }
  Color colour(GameObject* o) const {
    if (auto* s = o->getComponent<SpriteRenderer>()) return s->color;
    if (auto* t = o->getComponent<TextMesh>()) return t->color;
    return Color{-1, -1, -1, -1};
  }
  Color colour(const std::string& name) const { return colour(engine_.find(name)); }
  // Whether the object's centre is inside the camera's view.
  bool inView(GameObject* o) const {
    const Vec2 p = Camera::main()->worldToScreen(o->position());
    return p.x >= 0 && p.y >= 0 && p.x < 1280 && p.y < 720;
  }
  std::vector<GameObject*> tiles(const std::string& grid) const {
    std::vector<GameObject*> out;
    GameObject* g = engine_.find(grid);
    for (size_t i = 0; g && i < g->childCount(); ++i)
      if (g->child(i)->name != "empty" && !g->child(i)->destroyPending()) out.push_back(g->child(i));
    return out;
  }
  bool colliderOn(const std::string& name) const {
    GameObject* o = engine_.find(name);
    auto* c = o ? o->getComponent<Collider2D>() : nullptr;
    return c && c->enabled();
  }

  Input* input_ = nullptr;
};

inline bool sameColour(Color a, Color b) {
  auto near = [](float x, float y) { return x > y - 1e-4f && x < y + 1e-4f; };
  return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b) && near(a.a, b.a);
}

}  // namespace rb::test
