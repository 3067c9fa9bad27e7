#pragma once
// One recipe of the crafting screen: its costs in the six resources, gold and gems, and what it
// makes (a weapon of the catalogue or one unit of a profile counter).
#include <string>

#include "engine/core/Component.h"

namespace rb {

class craftItem : public Component {
  RB_COMPONENT(craftItem)
public:
  bool targetFirst = false;
  bool itsResource = false;
  std::string identificator;  // catalogue index (weapon) or profile key (resource)
  int wood = 0;
  int iron = 0;
  int rock = 0;
  int powder = 0;
  int lava = 0;
  int diamond = 0;
  int gold = 0;
  int gem = 0;
  bool canCreate = false;  // every cost covered by the stock; computed

  void start() override;

  void UpdateResourceView();
  void CraftThisItem();

  // The record a crafted weapon gets, its fields rolled in the game's order.
  static std::string rollCraftedRecord(const std::string& catalogueIndex);

private:
  int cost(int resourceIndex) const;
};

}  // namespace rb
