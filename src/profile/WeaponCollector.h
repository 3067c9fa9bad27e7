#pragma once
// The weapon catalogue on "_WeaponCollector": one template per weapon and its gem price, both
// indexed by catalogue index. An entry's position is its identity in the profile. The templates
// are copied, never changed.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class WeaponCollector : public Component {
  RB_COMPONENT(WeaponCollector)
public:
  std::vector<Handle<GameObject>> Weapons;  // templates, set in scene data as {"prefab": "..."}
  std::vector<int> weaponPrice;             // shop price in gems, same index as Weapons

  // Where each rarity tier begins, by catalogue index.
  static constexpr int kTier1From = 15;  // steel
  static constexpr int kTier2From = 21;  // rare metals
  static constexpr int kTier3From = 25;  // legendary
  // The weapon a new profile starts with.
  static constexpr int kStarterIndex = 1;

  // The catalogue size N.
  int count() const { return static_cast<int>(Weapons.size()); }
  // The template at index, or null (logged) for an index outside the catalogue or an empty entry.
  GameObject* weaponAt(int index) const;
  // Gem price at index; 0 (logged) when the price list has no such entry.
  int priceOf(int index) const;
  // The template's "weap2" child: the picture every menu copies. Null (logged) when missing.
  GameObject* pictureOf(int index) const;
  // The sprite name of that picture; empty when there is none.
  std::string pictureSprite(int index) const;

  // Rarity tier of a catalogue index: 0 below 15, 1 from 15, 2 from 21, 3 from 25.
  static int tierOf(int index);
  // The tint of a shop slot's "bgWeapon" or an inventory tile for that index; crafted items
  // (inventory only) take the crafted tint instead. Tier 0 is no tint: white.
  static Color tierTint(int index, bool crafted = false);
  // Whether an index has a tint at all (tier 0 and not crafted has none).
  static bool hasTint(int index, bool crafted = false) { return crafted || tierOf(index) > 0; }
};

}  // namespace rb
