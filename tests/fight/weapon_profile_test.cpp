// The player's weapon from the profile: the equipped item's catalogue entry spawned with the
// record's bonuses, the character's skills and the item's fire level (drag never below 0.001);
// and a fight that starts unarmed, with one log line, when the record is missing or broken.
#include <gtest/gtest.h>

#include "engine/physics/RigidBody2D.h"
#include "fight/AdditionalStats.h"
#include "fight/Controll.h"
#include "fight/WeaponMain.h"
#include "fight/fixtures/FightScene.h"
#include "fight/weaponRespawn.h"

namespace rb::test {
namespace {

// Checks how weaponRespawn turns the saved profile into the player's weapon. equip writes to the
// store and must come before loadFight, since the spawn happens in the first frame after loading.
// On success a catalogue template is cloned at the spawn point, and a frame later AdditionalStats
// has applied the bonuses and is gone. With a bad profile nothing is cloned, one line is logged
// and the fight starts all the same.
class WeaponProfile : public FightSceneTest {
protected:
  // A catalogue of three templates (kept inactive, so they never run), the spawn point, the
  // player and a free rock in the arena.
  void loadFight(bool withCatalogue = true) {
    std::vector<json> catalogue;
    for (const char* name : {"Dagger", "Sword", "Spear"}) {
      WeaponSpec t;
      t.name = name;
      t.damage = 10;
      t.chanceCrit = 5;
      t.stunCoeficient = 1;
      t.chanceDisarm = 2;
      catalogue.push_back(weapon(t));
    }
    WeaponSpec rock;
    rock.name = "Rock";
    rock.at = {-8, 0};
    std::vector<json> objects = {{{"name", "Templates"}, {"active", false}, {"children", catalogue}},
                                 {{"name", "Spawn"}, {"position", {3, 4}}, {"components", {{{"type", "weaponRespawn"}}}}},
                                 fighter(FighterSpec{}),
                                 weapon(rock),
                                 mainConfig({"HERO/_BodyMain"}, {{"startFight", true}})};
    // The catalogue lists Dagger, Spear, Sword, a different order from the templates above, so
    // index 2 means Sword only when the Weapons list itself is followed.
    if (withCatalogue)
      objects.push_back({{"name", "_WeaponCollector"},
                         {"components",
                          {{{"type", "WeaponCollector"},
                            {"Weapons", {{{"ref", "Templates/Dagger"}}, {{"ref", "Templates/Spear"}}, {{"ref", "Templates/Sword"}}}},
                            {"weaponPrice", {1, 2, 3}}}}}});
    load(objects);
    takeLogLines();
  }
  void equip(const std::string& item, const std::string& record) {
    // The item number stored under "weapon" is itself the key of the record, so item 7 has its
    // record under "7". An empty record leaves that second key unset.
    store_.setString("weapon", item);
    if (!record.empty()) store_.setString(item, record);
  }
};

TEST_F(WeaponProfile, EquippedItemSpawnsWithItsBonusesAndTheCharactersSkills) {
  struct Case {
    const char* record;
    float damage, crit, stun, disarm, drag, mass;
  };
  // Field 0 is the catalogue index; fields 3 to 8 are bonuses on the template's values. In the
  // second row damage is 10 + 5 = 15, crit 5 + 10 = 15, stun 1 + 20 / 100 = 1.2, disarm 2 + 7 = 9,
  // drag 0.02 + 10 / 1000 = 0.03 and mass 0.5 + 15 / 10 = 2.
  const Case cases[] = {
      {"2;0;0;0;0;0;0;0;0", 10, 5, 1, 2, 0.02f, 0.5f},
      {"2;crafted;7;5;10;20;7;10;15", 15, 15, 1.2f, 9, 0.03f, 2},
      {"2;crafted;3;-5;0;110;0;-20;0", 5, 5, 2.1f, 2, 0.001f, 0.5f},  // drag 0.02 - 0.02: floor
      {"2;0;0;0;0;0;0;-50;0", 10, 5, 1, 2, 0.001f, 0.5f},
  };
  // These keys hold for all rows: critDamage 2 adds 0.3 to a base of 1.5, lifeSteal 3 is taken as
  // it is, and f7 at 2 gives item 7 a fire damage of 6.
  store_.setInt("critDamage", 2);
  store_.setInt("lifeSteal", 3);
  store_.setInt("f7", 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    equip("7", c.record);
    loadFight();
    frames(1);
    EXPECT_EQ(find("Spawn")->getComponent<weaponRespawn>(), nullptr) << "done once";
    std::vector<GameObject*> spawned = named("Sword(Clone)");
    ASSERT_EQ(spawned.size(), 1u) << "catalogue index 2";
    GameObject* w = spawned[0];
    EXPECT_EQ(w->position(), Vec3(3, 4, 0));
    frames(1);
    EXPECT_EQ(w->getComponent<AdditionalStats>(), nullptr) << "applied once";
    const auto* wm = w->getComponent<WeaponMain>();
    EXPECT_FLOAT_EQ(wm->damage, c.damage);
    EXPECT_FLOAT_EQ(wm->chanceCrit, c.crit);
    EXPECT_FLOAT_EQ(wm->stunCoeficient, c.stun);
    EXPECT_FLOAT_EQ(wm->chanceDisarm, c.disarm);
    EXPECT_FLOAT_EQ(wm->critDamage, 1.5f + 0.3f);
    EXPECT_FLOAT_EQ(wm->lifeSteal, 3);
    EXPECT_FLOAT_EQ(wm->fireDamage, 6) << "3 per fire level of item 7";
    const auto* body = w->getComponent<RigidBody2D>();
    EXPECT_FLOAT_EQ(body->linearDrag, c.drag);
    EXPECT_FLOAT_EQ(body->mass, c.mass);
    // Together with the frames above this passes one second, when the element effects attach.
    frames(50);
    EXPECT_NE(w->findChild("fireWeapon(Clone)"), nullptr) << "the bonuses came before the element effects";
    EXPECT_TRUE(logged("unarmed").empty());
  }
}

TEST_F(WeaponProfile, MissingOrBrokenRecordStartsTheFightUnarmedWithOneLogLine) {
  struct Case {
    const char* what;
    const char* item;    // "" leaves "weapon" unset
    const char* record;  // "" leaves the record unset
    bool catalogue;
    const char* why;
  };
  const Case cases[] = {
      {"no equipped item", "", "", true, "\"weapon\" is empty"},
      {"no record for the item", "4", "", true, "item 4 has no weapon item record"},
      {"too few fields", "4", "1;0;0", true, "has 3 fields, needs 9"},
      {"a bonus that is no number", "4", "1;0;0;x;0;0;0;0;0", true, "field 3 \"x\" is not a number"},
      {"an index that is no number", "4", "one;0;0;0;0;0;0;0;0", true, "field 0 \"one\""},
      {"an index outside the catalogue", "4", "9;0;0;0;0;0;0;0;0", true, "catalogue index 9"},
      {"no catalogue in the scene", "4", "1;0;0;0;0;0;0;0;0", false, "_WeaponCollector"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts from an empty profile, so a record left by the row before cannot hide a
    // missing one. The store is closed before its directory is deleted, because an open database
    // must not lose its file.
    store_.close();
    std::filesystem::remove_all(dir_);
    ASSERT_TRUE(store_.open((dir_ / "profile.db").string()));
    if (*c.item) equip(c.item, c.record);
    loadFight(c.catalogue);
    // The first frame makes the spawn attempt; two more would show a second log line if it were
    // repeated.
    frames(3);
    const std::vector<std::string> lines = logged("weaponRespawn");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("unarmed"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.why), std::string::npos) << lines[0];
    for (const char* name : {"Dagger(Clone)", "Sword(Clone)", "Spear(Clone)"}) EXPECT_TRUE(named(name).empty());
    EXPECT_EQ(find("Spawn")->getComponent<weaponRespawn>(), nullptr);
    const Controll* hero = on<Controll>("HERO/_BodyMain");
    EXPECT_FALSE(hero->weapon);
    EXPECT_TRUE(hero->startFight) << "the fight goes on";
    EXPECT_EQ(find("Rock")->tag, "WeaponFree") << "free weapons still lie in the arena";
  }
}

}  // namespace
}  // namespace rb::test
