// The skin catalogue as the game ships it: parallel lists, art for every body part, and a
// skin put on a real fighter template dresses every head, hand and leg segment.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/graphics/SpriteLibrary.h"
#include "engine/graphics/SpriteRenderer.h"
#include "fight/Controll.h"
#include "fight/Stats.h"
#include "profile/catalogue_fixture.h"

namespace rb::test {
namespace {

// Loads the training room and tests its SkinCollector, first as data and then on a live fighter.
// The data tests walk the parallel lists by skin index, checking sizes, sprites, prices and
// bonuses, and what a bad index returns. The last test puts the skins on HERO one after another
// through Controll and compares the sprites on its body parts with the lists.
class SkinCatalogue : public CatalogueTest {
protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    loadTrainingRoom();
    sc_ = skins();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the pointer
    // unchecked.
    ASSERT_NE(sc_, nullptr) << "the training room has a \"_SkinCollector\" with a SkinCollector";
  }
  SkinCollector* sc_ = nullptr;
};

TEST_F(SkinCatalogue, ListsRunParallelWithArtForEveryPart) {
  // The line-ups draw skin indices up to 6; the game offers at least a dozen.
  ASSERT_GE(sc_->count(), 12);
  // One index reads all the lists, so a shorter one would leave the last skins without an entry.
  const size_t n = sc_->head.size();
  EXPECT_EQ(sc_->body.size(), n);
  EXPECT_EQ(sc_->hand.size(), n);
  EXPECT_EQ(sc_->leg.size(), n);
  EXPECT_EQ(sc_->skinName.size(), n);
  EXPECT_EQ(sc_->skinPrice.size(), n);
  EXPECT_EQ(sc_->hpBonus.size(), n);

  std::set<std::string> names, heads, bodies;
  for (int k = 0; k < sc_->count(); ++k) {
    SCOPED_TRACE("skin " + std::to_string(k));
    EXPECT_TRUE(sc_->hasSkin(k));
    for (const std::string& part : {sc_->headOf(k), sc_->bodyOf(k), sc_->handOf(k), sc_->legOf(k)})
      EXPECT_NE(SpriteLibrary::shared().find(part), nullptr) << part;
    // Inserting a value already in the set returns false, which exposes a duplicate. Hands and
    // legs are not held to this, so skins may share them.
    EXPECT_TRUE(names.insert(sc_->nameOf(k)).second) << sc_->nameOf(k);
    EXPECT_TRUE(heads.insert(sc_->headOf(k)).second) << "every skin has its own head";
    EXPECT_TRUE(bodies.insert(sc_->bodyOf(k)).second) << "and its own torso";
  }
  EXPECT_TRUE(logged().empty());
}

TEST_F(SkinCatalogue, TheDefaultIsFreeAndLaterSkinsCostAndGiveMore) {
  EXPECT_EQ(sc_->priceOf(0), 0);
  EXPECT_EQ(sc_->hpBonusOf(0), 0);
  for (int k = 1; k < sc_->count(); ++k) {
    SCOPED_TRACE("skin " + std::to_string(k));
    // Comparing neighbours makes the whole list strictly rising, so a new skin has to be placed by
    // both price and bonus.
    EXPECT_GT(sc_->priceOf(k), sc_->priceOf(k - 1));
    EXPECT_GT(sc_->hpBonusOf(k), sc_->hpBonusOf(k - 1));
  }
  EXPECT_EQ(sc_->hpBonusText(3), "+" + std::to_string(sc_->hpBonus[3]));
}

TEST_F(SkinCatalogue, LookupsOutsideTheListsAreLoggedAndEmpty) {
  // Messages from loading the room must not enter the count at the end of this test.
  logged();
  const int n = sc_->count();
  EXPECT_FALSE(sc_->hasSkin(n));
  EXPECT_FALSE(sc_->hasSkin(-1));
  EXPECT_EQ(sc_->headOf(n), "");
  EXPECT_EQ(sc_->legOf(-1), "");
  EXPECT_EQ(sc_->priceOf(n), 0);
  // The three are headOf(n), legOf(-1) and priceOf(n); hasSkin answers false without logging.
  EXPECT_EQ(logged().size(), 3u) << "the three list look-ups, not the plain range checks";
}

TEST_F(SkinCatalogue, EverySkinDressesEveryPartOfTheFighterTemplate) {
  frames(1);
  Controll* control = on<Controll>("HERO/_BodyMain");
  ASSERT_NE(control, nullptr);
  GameObject* hero = engine_.find("HERO");
  ASSERT_NE(hero, nullptr);
  for (int k = 0; k < sc_->count(); ++k) {
    SCOPED_TRACE("skin " + std::to_string(k));
    // Read again for each skin because SetSkin adds its bonus to the current health and does not
    // take the previous one off. After skins 0, 1 and 2 the fighter has gained the bonuses of all
    // three.
    const float hpBefore = hero->getComponent<Stats>()->hp;
    control->SetSkin(k);
    EXPECT_FLOAT_EQ(hero->getComponent<Stats>()->hp, hpBefore + static_cast<float>(sc_->hpBonusOf(k)));
    EXPECT_EQ(on<SpriteRenderer>("HERO/_BodyMain")->sprite, sc_->bodyOf(k));
    int heads = 0, hands = 0, legs = 0;
    for (size_t c = 0; c < hero->childCount(); ++c) {
      GameObject* group = hero->child(c);
      // The group's name picks the list its segments must match. Other children, such as the torso
      // checked above, give null and are skipped.
      const std::string* want = group->name == "HEAD" ? &sc_->head[k]
                                : group->name == "HAND" ? &sc_->hand[k]
                                : group->name == "FOOT" ? &sc_->leg[k]
                                                        : nullptr;
      if (!want) continue;
      for (size_t s = 0; s < group->childCount(); ++s) {
        const SpriteRenderer* art = group->child(s)->getComponent<SpriteRenderer>();
        ASSERT_NE(art, nullptr) << group->name << "/" << group->child(s)->name;
        EXPECT_EQ(art->sprite, *want);
        (group->name == "HEAD" ? heads : group->name == "HAND" ? hands : legs)++;
      }
    }
    // One head, two arms and two legs of two segments each.
    EXPECT_EQ(heads, 1);
    // The counts matter because a missing or empty group would otherwise pass with nothing
    // compared.
    EXPECT_EQ(hands, 4);
    EXPECT_EQ(legs, 4);
  }
}

}  // namespace
}  // namespace rb::test
