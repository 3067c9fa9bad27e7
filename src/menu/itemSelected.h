#pragma once
// The item view on "itemsCharacteristics": the stats of the selected inventory item (the
// catalogue weapon's base values plus the item's bonuses), and whether it may be deleted.
#include <string>

#include "engine/core/Component.h"

namespace rb {

class itemSelected : public Component {
  RB_COMPONENT(itemSelected)
public:
  // "" hides the view and shows the hint "helpLegend"; an item number fills it in.
  void SetSelected(const std::string& number);
};

}  // namespace rb
