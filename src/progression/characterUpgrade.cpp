/*
 * Shows the character's level, skill counters and level-up price, and raises the level together
 * with one random skill. Everything is read from and written to the profile, with no copy kept
 * here. RandomSkill neither takes the gems nor redraws the labels, so its caller must pay and then
 * call UpdateSkillsInfo.
 */
#include "progression/characterUpgrade.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "progression/Links.h"

namespace rb {

RB_REGISTER(characterUpgrade) {
  t.field("upgradeEffect", &characterUpgrade::upgradeEffect)
      .op("UpdateSkillsInfo", &characterUpgrade::UpdateSkillsInfo)
      .op("RandomSkill", &characterUpgrade::RandomSkill);
}

// Level 5 costs 40 gems, level 6 costs 42.
int characterUpgrade::levelUpCost(int charLevel) { return 2 * charLevel + 30; }

void characterUpgrade::start() { UpdateSkillsInfo(); }

void characterUpgrade::UpdateSkillsInfo() {
  // Each skill name is both the profile key and the label's suffix, as in "t_s_maxHp".
  for (const char* skill : kSkills)
    progression::label(engine().find(std::string("t_s_") + skill), std::to_string(profile::getInt(skill)));
  const int level = profile::getInt(profile::key::charLevel);
  progression::label(engine().find("t_charLevel"), std::to_string(level));
  const int cost = levelUpCost(level);
  progression::label(engine().find("t_costGemUpgrade"), std::to_string(cost));
  if (GameObject* control = engine().find("b_skillLevelUp")) {
    const bool affordable = profile::getInt(profile::key::gem) >= cost;
    progression::tint(control, affordable ? progression::kGreen : progression::kGrey);
    control->tag = affordable ? "Button" : "Untagged";
  }
}

void characterUpgrade::RandomSkill() {
  profile::addInt(profile::key::charLevel, 1);
  // The draw gives 1 to 8, and minus 1 makes it an index from 0 to 7.
  const char* skill = kSkills[engine().random().range(1, 9) - 1];
  profile::addInt(skill, 1);
  GameObject* row = engine().find(skill);
  GameObject* effect = upgradeEffect.get();
  // The level and skill are already saved by now, so only the effect is lost.
  if (!row || !effect) {
    logLine(std::string("characterUpgrade: no ") + (row ? "upgradeEffect template" : "row marker \"" + std::string(skill) + "\"") +
            "; the raised skill is not highlighted");
    return;
  }
  GameObject* copy = engine().instantiate(effect, row->position(), effect->rotation());
  copy->setParent(gameObject(), true);
}

}  // namespace rb
