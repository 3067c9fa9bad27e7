/*
 * Looks up weapon templates, prices and pictures by catalogue index and sorts indices into rarity
 * tiers. The picture look-ups form a chain, pictureSprite to pictureOf to weaponAt, where each
 * step returns null or empty if the one before failed. The step that fails does the logging, so
 * the later ones stay quiet.
 */
#include "profile/WeaponCollector.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/SpriteRenderer.h"

namespace rb {

RB_REGISTER(WeaponCollector) {
  t.field("Weapons", &WeaponCollector::Weapons).field("weaponPrice", &WeaponCollector::weaponPrice);
}

GameObject* WeaponCollector::weaponAt(int index) const {
  if (index < 0 || index >= count()) {
    logLine("WeaponCollector: no weapon at index " + std::to_string(index) + " (catalogue holds " +
            std::to_string(count()) + ")");
    return nullptr;
  }
  GameObject* weapon = Weapons[static_cast<size_t>(index)].get();
  if (!weapon) logLine("WeaponCollector: weapon entry " + std::to_string(index) + " is empty");
  return weapon;
}

int WeaponCollector::priceOf(int index) const {
  // Checked against the price list's own length, which may differ from count().
  if (index < 0 || index >= static_cast<int>(weaponPrice.size())) {
    logLine("WeaponCollector: no price at index " + std::to_string(index));
    return 0;
  }
  return weaponPrice[static_cast<size_t>(index)];
}

GameObject* WeaponCollector::pictureOf(int index) const {
  GameObject* weapon = weaponAt(index);
  if (!weapon) return nullptr;
  GameObject* picture = weapon->findChild("weap2");
  if (!picture) logLine("WeaponCollector: weapon " + std::to_string(index) + " has no \"weap2\" picture");
  return picture;
}

std::string WeaponCollector::pictureSprite(int index) const {
  GameObject* picture = pictureOf(index);
  if (!picture) return {};
  SpriteRenderer* sprite = picture->getComponent<SpriteRenderer>();
  if (!sprite) {
    logLine("WeaponCollector: \"weap2\" of weapon " + std::to_string(index) + " has no sprite");
    return {};
  }
  return sprite->sprite;
}

// The highest threshold is tested first, so the first match is the right tier: 22 fails 25, passes
// 21 and gives 2. Negative indices fall through to 0.
int WeaponCollector::tierOf(int index) {
  if (index >= kTier3From) return 3;
  if (index >= kTier2From) return 2;
  if (index >= kTier1From) return 1;
  return 0;
}

Color WeaponCollector::tierTint(int index, bool crafted) {
  // Comes before the tier, so a crafted item of index 25 gets this tint and not that of tier 3.
  if (crafted) return {1, 0.5f, 0, 0.3f};
  switch (tierOf(index)) {
    case 1: return {0, 0.5f, 1, 0.3f};
    case 2: return {1, 0, 1, 0.3f};
    case 3: return {1, 0, 0, 0.3f};
    default: return Color::white();
  }
}

}  // namespace rb
