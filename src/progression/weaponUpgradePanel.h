#pragma once
// The upgrade panel of one owned weapon: spends runes of a kind (plus gold) or a scroll and adds
// that kind's increments to the weapon's record. A copy lives under "0.weapon" until "b_close".
#include <optional>
#include <string>

#include "engine/core/Component.h"

namespace rb {

class weaponUpgradePanel : public Component {
  RB_COMPONENT(weaponUpgradePanel)
public:
  void start() override;
  void update() override;

  void SetUpgradePanel(std::string ss);
  void SetRunesCount();
  void CheckUpdateButton();
  void AddStatsToItem(std::string fullItem);

  // The stored record with the increments added field by field; nothing for a record that is
  // not a weapon record (fewer than nine fields, or a field that is not a number).
  static std::optional<std::string> addStats(const std::string& record, const std::string& increments);
  // Runes one upgrade takes at this level: 2 × max(level, 1).
  static int runesFor(int level);

  std::string itemName;
  int runeReq = 2;
  std::string selectedRune;
  Handle<GameObject> runeSelectBg;
  Handle<GameObject> upgradeButtonPanel;
  std::string curRunePrefName;
  std::string itemHash;

private:
  void tapRune(GameObject* rune);
  void upgradeWithRunes();
  void upgradeWithScroll();
  void afterUpgrade();
  bool recordUsable_ = false;  // the loaded record can take increments
};

}  // namespace rb
