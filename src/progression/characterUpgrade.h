#pragma once
// The character page "100.Character": the level, the eight skill counters, and the gem-priced
// level-up that raises one skill chosen at random. The menu pays and sends the messages.
#include "engine/core/Component.h"

namespace rb {

class characterUpgrade : public Component {
  RB_COMPONENT(characterUpgrade)
public:
  Handle<GameObject> upgradeEffect;  // template shown on the raised skill's row

  void start() override;

  void UpdateSkillsInfo();
  void RandomSkill();

  // Gems one level-up costs at this level: 2 × level + 30.
  static int levelUpCost(int charLevel);
  // The skill counters in the order of the draw (1 .. 8) and of the labels.
  static constexpr const char* kSkills[8] = {"maxHp",    "stunLess",     "lifeSteal", "speed",
                                             "backDamage", "chanceRevive", "regenHp",   "critDamage"};
};

}  // namespace rb
