// The weapon catalogue as the game ships it: every entry a complete weapon template, the
// look-ups the menus and the fight make, and stats that grow with the rarity tiers.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/SpriteLibrary.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/RigidBody2D.h"
#include "fight/OnWeapon.h"
#include "fight/WeaponMain.h"
#include "profile/catalogue_fixture.h"

namespace rb::test {
namespace {

class WeaponCatalogue : public CatalogueTest {
protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    loadTrainingRoom();
    wc_ = weapons();
    ASSERT_NE(wc_, nullptr) << "the training room has a \"_WeaponCollector\" with a WeaponCollector";
  }
  WeaponCollector* wc_ = nullptr;
};

TEST_F(WeaponCatalogue, SizesTheUsersRelyOn) {
  // The in-fight weapon offer draws up to index 33, the shop draws from [15, N), and a new
  // profile starts with entry 1.
  EXPECT_GE(wc_->count(), 34);
  EXPECT_EQ(wc_->weaponPrice.size(), wc_->Weapons.size());
  EXPECT_GT(wc_->count(), WeaponCollector::kTier3From);
  EXPECT_NE(wc_->weaponAt(WeaponCollector::kStarterIndex), nullptr);
  EXPECT_TRUE(logged().empty());
}

TEST_F(WeaponCatalogue, EveryEntryIsACompleteWeaponTemplate) {
  std::set<std::string> names;
  for (int i = 0; i < wc_->count(); ++i) {
    SCOPED_TRACE("weapon " + std::to_string(i));
    GameObject* w = wc_->weaponAt(i);
    ASSERT_NE(w, nullptr);
    const WeaponMain* main = w->getComponent<WeaponMain>();
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->weaponName.empty());
    EXPECT_TRUE(names.insert(main->weaponName).second) << "names are distinct: " << main->weaponName;
    EXPECT_GT(main->damage, 0);

    const RigidBody2D* body = w->getComponent<RigidBody2D>();
    ASSERT_NE(body, nullptr);
    EXPECT_GT(body->mass, 0);
    EXPECT_GT(body->linearDrag, 0);
    EXPECT_FALSE(w->getComponents<Collider2D>().empty());

    // A catalogue template lies free until a fighter touches it.
    const DistanceJoint2D* joint = w->getComponent<DistanceJoint2D>();
    ASSERT_NE(joint, nullptr);
    EXPECT_FALSE(joint->enabled());
    EXPECT_NE(w->getComponent<OnWeapon>(), nullptr);
    EXPECT_NE(w->getComponent<LineRenderer>(), nullptr);
    EXPECT_NE(w->getComponent<AudioSource>(), nullptr);

    const SpriteRenderer* art = w->getComponent<SpriteRenderer>();
    ASSERT_NE(art, nullptr);
    EXPECT_NE(SpriteLibrary::shared().find(art->sprite), nullptr) << art->sprite;
    EXPECT_NE(w->findChild("freeWeapon"), nullptr);
    EXPECT_NE(w->findChild("effectHitWeapon"), nullptr);

    // The picture every menu copies, a different drawing from the fighting sprite.
    const std::string picture = wc_->pictureSprite(i);
    const SpriteDef* icon = SpriteLibrary::shared().find(picture);
    ASSERT_NE(icon, nullptr) << picture;
    EXPECT_NE(picture, art->sprite);
    EXPECT_LE(std::max(icon->size.x, icon->size.y), 1.25f) << "icons are drawn at icon size";
  }
  EXPECT_TRUE(logged().empty());
}

struct TierRange {
  float lowest = 1e9f, highest = -1e9f;
  void add(float v) {
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
};

TEST_F(WeaponCatalogue, EveryTierIsStrongerHeavierAndDearerThanTheOneBelow) {
  TierRange damage[4], mass[4], drag[4], price[4];
  for (int i = 0; i < wc_->count(); ++i) {
    GameObject* w = wc_->weaponAt(i);
    ASSERT_NE(w, nullptr);
    const int t = WeaponCollector::tierOf(i);
    damage[t].add(w->getComponent<WeaponMain>()->damage);
    mass[t].add(w->getComponent<RigidBody2D>()->mass);
    drag[t].add(w->getComponent<RigidBody2D>()->linearDrag);
    price[t].add(static_cast<float>(wc_->priceOf(i)));
  }
  for (int t = 1; t < 4; ++t) {
    SCOPED_TRACE("tier " + std::to_string(t));
    EXPECT_GT(damage[t].lowest, damage[t - 1].highest);
    EXPECT_GT(mass[t].lowest, mass[t - 1].highest);
    EXPECT_GT(drag[t].lowest, drag[t - 1].highest);
    EXPECT_GT(price[t].lowest, price[t - 1].highest);
  }
  // A legendary weapon deals at least three times what the starter does.
  EXPECT_GE(damage[3].lowest, 3 * wc_->weaponAt(WeaponCollector::kStarterIndex)->getComponent<WeaponMain>()->damage);
}

TEST_F(WeaponCatalogue, ElementEffectsAppearOnlyFromTheRareTiers) {
  // Fire, lightning (stun above 1.5) and the sun (disarm above 15) are what make a weapon look
  // dangerous; the plain starters have none of them.
  int withEffect = 0;
  for (int i = 0; i < wc_->count(); ++i) {
    const WeaponMain* m = wc_->weaponAt(i)->getComponent<WeaponMain>();
    const bool effect = m->fireDamage > 0 || m->stunCoeficient > 1.5f || m->chanceDisarm > 15;
    if (WeaponCollector::tierOf(i) == 0) {
      EXPECT_FALSE(effect) << "weapon " << i;
    }
    if (effect) ++withEffect;
  }
  EXPECT_GE(withEffect, 8);
}

TEST_F(WeaponCatalogue, LookupsOutsideTheCatalogueAreLoggedAndEmpty) {
  logged();
  EXPECT_EQ(wc_->weaponAt(-1), nullptr);
  EXPECT_EQ(wc_->weaponAt(wc_->count()), nullptr);
  EXPECT_EQ(wc_->priceOf(wc_->count()), 0);
  EXPECT_EQ(wc_->pictureSprite(wc_->count()), "");
  EXPECT_EQ(logged().size(), 4u);
  EXPECT_EQ(wc_->priceOf(0), wc_->weaponPrice[0]);
}

}  // namespace
}  // namespace rb::test
