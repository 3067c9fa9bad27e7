#pragma once
// The crafting screen "200.Craft": selects recipes on tap, crafts the selected one through the
// armed craft control, and pages through the three pages of recipes.
#include "engine/core/Component.h"

namespace rb {

class mainCraftSystem : public Component {
  RB_COMPONENT(mainCraftSystem)
public:
  Handle<GameObject> selectedItemCraft;
  Handle<GameObject> createEffect;  // template copied where a recipe was crafted

  void start() override;
  void update() override;

  void CraftViewMain();
  void UpdateResourceViewSelected();
  int page() const { return craftView; }

  int craftView = 0;  // page 0, 1 or 2

private:
  void craftSelected();
};

}  // namespace rb
