/*
 * Turns a button's name into menu state: ModeType shows one of the GameModes sections,
 * CharacterMode switches the weapon list, and SingleType marks a single-player mode. Each of them
 * first gives its whole group the resting look and then marks the chosen button, so the earlier
 * choice need not be remembered. StartGame loads whatever sceneName holds at that time.
 */
#include "menu/MainMenu.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "menu/MenuUi.h"

namespace rb {
namespace {

constexpr Color kTabOff{1, 0.7f, 0, 1};
constexpr Color kCharacterOff{0, 0.5f, 0.55f, 1};
constexpr Color kCharacterOn{1, 0.5f, 0, 1};
constexpr Color kModeOff{0.6f, 0, 0.8f, 1};
constexpr Color kModeOn{1, 0, 0.3f, 1};

// Colours the object and its companion (the same name followed by "2").
void colourPair(const std::string& name, Color c) {
  menu::setColor(engine().find(name), c);
  menu::setColor(engine().find(name + "2"), c);
}

}  // namespace

RB_REGISTER(MainMenu) {
  t.field("sceneName", &MainMenu::sceneName)
      .field("GameModes", &MainMenu::GameModes)
      .field("t_mode", &MainMenu::t_mode)
      .field("ScrollViewWeapon", &MainMenu::ScrollViewWeapon)
      .op("StartGame", &MainMenu::StartGame)
      .op("ModeType", &MainMenu::ModeType)
      .op("CharacterMode", &MainMenu::CharacterMode)
      .op("SingleType", &MainMenu::SingleType);
}

void MainMenu::start() {
  t_mode = engine().find("t_mode");
  ScrollViewWeapon = engine().find("ScrollViewWeapon");
  // Section 1 is the one ModeType shows for "b_story".
  showSection(1);
}

void MainMenu::showSection(size_t index) {
  // An index past the end switches every section off.
  for (size_t i = 0; i < GameModes.size(); ++i)
    if (GameModes[i]) GameModes[i]->setActive(i == index);
}

void MainMenu::StartGame() {
  if (sceneName.empty()) return logLine("MainMenu: no sceneName (nothing loads)");
  engine().loadScene(sceneName);
}

void MainMenu::ModeType(const std::string& name) {
  for (const char* tab : {"b_shop", "b_story", "b_online", "b_items"}) menu::setColor(engine().find(tab), kTabOff);
  menu::setColor(engine().find(name), Color::white());
  // "b_story" and names not listed here fall to section 1.
  const size_t section = name == "b_shop" ? 0 : name == "b_online" ? 2 : name == "b_items" ? 3 : 1;
  showSection(section);
}

void MainMenu::CharacterMode(const std::string& name) {
  for (const char* tab : {"b_weapon", "b_character", "b_craft"}) menu::setColor(engine().find(tab), kCharacterOff);
  menu::setColor(engine().find(name), kCharacterOn);
  if (!ScrollViewWeapon) return;
  // Any other name leaves the list as it is.
  if (name == "b_weapon") ScrollViewWeapon->setActive(true);
  else if (name == "b_character" || name == "b_craft") ScrollViewWeapon->setActive(false);
}

void MainMenu::SingleType(const std::string& name) {
  struct Place {
    const char* name;
    float x;
  };
  static constexpr Place kPlaces[] = {{"bb_training", -31}, {"bb_story", 107}, {"bb_endless", 244}};
  for (const Place& p : kPlaces) {
    // Unpicked buttons rest at y 250; the picked one is moved to 140 below, which works only after
    // this loop.
    if (GameObject* o = engine().find(p.name)) o->setLocalPosition({p.x, 250, 0});
    colourPair(p.name, kModeOff);
  }
  // The other modes leave sceneName as it was.
  if (name == "bb_training") sceneName = "TrainingRoom";
  // Story and endless keep their x from kPlaces, while training goes from -31 to 0.01 when picked.
  const float x = name == "bb_story" ? 107 : name == "bb_endless" ? 244 : 0.01f;
  if (GameObject* o = engine().find(name)) o->setLocalPosition({x, 140, 0});
  colourPair(name, kModeOn);
}

}  // namespace rb
