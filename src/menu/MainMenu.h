#pragma once
// The older canvas mode menu: one section per main tab, the weapon/character/craft switch and
// the single-player mode picker, all driven by canvas buttons.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class MainMenu : public Component {
  RB_COMPONENT(MainMenu)
public:
  std::string sceneName;                     // the scene StartGame loads
  std::vector<Handle<GameObject>> GameModes;  // one section per main tab
  Handle<GameObject> t_mode;
  Handle<GameObject> ScrollViewWeapon;

  void start() override;
  void StartGame();
  void ModeType(const std::string& name);
  void CharacterMode(const std::string& name);
  void SingleType(const std::string& name);

private:
  void showSection(size_t index);
};

}  // namespace rb
