#pragma once
// The skin catalogue on "_SkinCollector": parallel lists indexed by skin index. The number of
// skins is the length of `head`; the other lists must be as long.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace rb {

class SkinCollector : public Component {
  RB_COMPONENT(SkinCollector)
public:
  std::vector<int> skinPrice;          // gold
  std::vector<std::string> head;       // sprite for every segment under "HEAD"
  std::vector<std::string> body;       // torso sprite
  std::vector<std::string> hand;       // sprite for every segment under "HAND"
  std::vector<std::string> leg;        // sprite for every segment under "FOOT"
  std::vector<std::string> skinName;   // shown on the skin's tile
  std::vector<int> hpBonus;            // health added to a fighter wearing the skin

  // The number of skins, taken from `head` as the menus do.
  int count() const { return static_cast<int>(head.size()); }
  // Whether index k is a skin whose every list has an entry; logs what is missing otherwise.
  bool hasSkin(int k) const;

  // Look-ups by skin index; an index a list does not reach is logged and gives 0 or "".
  int priceOf(int k) const;
  int hpBonusOf(int k) const;
  std::string headOf(int k) const;
  std::string bodyOf(int k) const;
  std::string handOf(int k) const;
  std::string legOf(int k) const;
  std::string nameOf(int k) const;
  // The bonus as its tile shows it: "+" and the number.
  std::string hpBonusText(int k) const { return "+" + std::to_string(hpBonusOf(k)); }
};

}  // namespace rb
