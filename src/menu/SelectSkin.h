#pragma once
// The skins section: one tile per skin of the catalogue, a dressed preview figure, buying a skin
// for gold (worn at once) and wearing an owned one.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class SelectSkin : public Component {
  RB_COMPONENT(SelectSkin)
public:
  Handle<GameObject> itemPrefab;  // the skin tile (carries skinOne)
  Handle<GameObject> skinCollector;
  Handle<GameObject> pickSkin;
  Handle<GameObject> b_useSkin;
  Handle<GameObject> b_buySkin;
  int skinGold = 0;
  Handle<GameObject> t_hpSkinBonus;
  std::string selectedSkin;

  void start() override;
  void update() override;

  void UpdateItemsView();
  void SetSkinView(int index);
  // A tap on a skin tile, and on the two buttons.
  void SelectTile(GameObject* tile);
  void BuySkin();
  void UseSkin();

private:
  int selectedIndex() const;
  void hide(GameObject* button);
  void show(GameObject* button);

  Vec3 buyPlace_, usePlace_;  // where the scene put the two buttons
};

}  // namespace rb
