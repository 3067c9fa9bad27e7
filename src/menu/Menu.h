#pragma once
// The main menu on the object "Menu": first start, balances, the tap dispatcher, pages (the
// menu root moves sideways to show one) and sub-sections (a container moves up or down), the red
// markers, the sound switch, the name field, the social-page reward, the mode carousel and
// launches, and the weapon inventory. Other components pay through SetGoldGem and add weapons
// through AddWeaponItem / CreateWeaponItem on this component.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "profile/ItemList.h"

namespace rb {

class Menu : public Component {
  RB_COMPONENT(Menu)
public:
  std::string sceneNameLoad;  // the scene "b_play" loads
  std::string items;          // working copy of "items"
  std::string itemOne;        // the record being built
  int lastItem = 0;           // working copy of "lastItem"
  std::string selectedItem;   // item number of the tile last tapped, "" when none
  std::string weapon;         // working copy of "weapon"
  Handle<GameObject> itemPrefab;          // inventory tile template
  Handle<GameObject> upgradeWeaponPanel;  // weapon upgrade panel template
  Handle<GameObject> pickItem;
  Handle<GameObject> bg_buttonMain;
  Handle<GameObject> weapSelect;
  int storeModeNum = 0;  // carousel: 0 story, 1 survival, 2 training
  float instaRew = 0;    // social-page reward timer; 0 idle
  Handle<GameObject> tutrialPanel;
  std::vector<Handle<GameObject>> btnsMain;      // locked during the first visit
  std::vector<Handle<GameObject>> pressBtns;     // items page sub-tabs
  std::vector<Handle<GameObject>> pressBtnshop;  // shop page sub-tabs
  std::vector<std::string> volSprite;            // 0 sound on, 1 sound off

  void awake() override;
  void start() override;
  void update() override;

  // Currency: adds signed amounts (callers check the balance) and refreshes "CoinText" and
  // "DiamondText". (0, 0) only refreshes.
  void SetGoldGem(int gold, int gem);
  void HitButton(GameObject* button);

  // Pages and sub-sections.
  void GameType(GameObject* tab);
  void ItemMenu(GameObject* tab);
  void ShopMenu(GameObject* tab);

  // Modes and launch.
  void StoryModeType(int step);
  void MultiplayerSelectMode(GameObject* button);
  void PlayBtnFun();

  // Inventory.
  void AddWeaponItem(int catalogueIndex);
  void CreateWeaponItem(const std::string& record);
  void DeleteWeaponItem(const std::string& number);
  void UpdateItemsView();
  // A tap on an inventory tile.
  void SelectItem(GameObject* tile);
  void EquipSelected();

  // Canvas-button handlers: they act on the widget that raised the event.
  void storeBtn();
  void spinbtnfun();
  void vol();
  void shopResouces();

  // Esc: closes what is open, or on the main page asks whether to quit.
  void Back();

  // Page positions of the menu root.
  static constexpr float kShopX = -100, kStoryX = 0, kOnlineX = 100, kItemsX = 200, kInfoX = 300,
                         kWheelX = 400, kAchievementsX = 500;
  static constexpr int kSpinPrice = 12;

private:
  void moveRootX(float x);
  void openPage(GameObject* tab, float x);
  void runFirstStart();
  void setButtonsLocked(bool locked);
  void showRedMarkerItems(bool shown);
  void hideEquipButton();
  void colourTabs(const std::vector<Handle<GameObject>>& tabs, const GameObject* selected);
  void openShopResources();
  void loadScene(const std::string& name);
  void playClick();
  void toggleVolume(GameObject* button, bool swapSprite);
  void placeMultiplayerMarker();
  void syncName();
  void handleTap();
  void openUrlSetting(const char* key);

  profile::Inventory inventory() const { return {items, lastItem}; }
  void keep(const profile::Inventory& inv);

  bool firstVisit_ = false;
};

}  // namespace rb
