// What the result panels and offers do by themselves: the timed reveal, the bonus chest
// dialogs on their levels, the weapon offer every third story fight, and the revive offer.
#include <gtest/gtest.h>

#include <set>

#include "engine/graphics/SpriteRenderer.h"
#include "engine/graphics/TextMesh.h"
#include "fight/WeaponMain.h"
#include "match/match_fixture.h"
#include "match/offerCountdown.h"
#include "match/rewardWeaponInGame.h"
#include "match/victoryMainPrefab.h"

namespace rb::test {
namespace {

// The builders below describe the dialogs and the offer as scene objects. Tests hand them to
// loadMatch() as extras, so the match controller meets them beside the fighters and the catalogue.
class ResultScreens : public MatchTest {
protected:
  // The scroll bonus dialog as the fight scaffold carries it, under the camera.
  static json scrollDialog() {
    // Starts active, unlike the weapon dialog, so that its component runs in the first frame;
    // there it either takes the controller's victory slot or leaves it alone, and it is switched
    // off in both cases.
    return {{"name", "Dialog"},
            {"components", {{{"type", "NewWeaponBonusScroll"}, {"ActiveOnStart", true},
                             {"ChestOpen", {{"prefab", "ChestOpenScrollInGame"}}}, {"endLevelPref", {{"prefab", "VictoryPanel"}}}}}}};
  }
  static json weaponDialog(int chestType) {
    // Starts switched off and is woken by the victory, so a test has to point victoryMainPrefab at
    // it by reference.
    return {{"name", "Dialog"},
            {"active", false},
            {"components", {{{"type", "NewWeaponBonus"}, {"chestType", chestType},
                             {"ChestOpen", {{"prefab", "ChestOpenInGame"}}}, {"endLevelPref", {{"prefab", "VictoryPanel"}}}}}}};
  }
  static json weaponOffer() {
    // Parked far below the scene; when the offer is due it is moved under the camera, which the
    // tests check by its parent and local position.
    return {{"name", "rewardWeapon"}, {"position", {0, -500}},
            {"components", {{{"type", "rewardWeaponInGame"}, {"weapon_icon", {{"ref", "rewardWeapon/Icon"}}}}}},
            {"children", {{{"name", "Icon"}, {"components", {{{"type", "SpriteRenderer"}}}}}}}};
  }
};

TEST_F(ResultScreens, APanelRevealsItsTitleThenItsRewardsBoxThenTheAmounts) {
  struct Case {
    const char* panel;
    Color tint;
  };
  // Both panels carry the same component and timings; only the final background tint differs.
  for (const Case& c : {Case{"VictoryPanel", {0, 0, 0.08f, 1}}, Case{"DefeatPanel", {0.078f, 0, 0.032f, 1}}}) {
    SCOPED_TRACE(c.panel);
    load({});
    GameObject* panel = engine_.instantiate(engine_.prefab(c.panel));
    auto* reveal = panel->getComponent<victoryMainPrefab>();
    GameObject* title = reveal->textVictory.get();
    GameObject* box = reveal->resurces.get();
    GameObject* rows = reveal->resurcesContain.get();
    auto* bg = reveal->resurcesBg->getComponent<SpriteRenderer>();
    frames(1);
    EXPECT_FALSE(title->activeSelf());
    EXPECT_FALSE(rows->activeSelf());
    // The box is hidden by being moved away rather than switched off, so its position is checked,
    // not its active state.
    EXPECT_EQ(box->position(), (Vec3{999, 999, 999}));
    // With frames of 0.02 s the checks fall at 0.96, 1.06, 4.06, 4.16, 4.88 and 4.98 s, counting
    // the single frame above. They bracket the title at 1 s, the box at 4.1 s and the amounts at
    // 4.95 s, so changing one step shifts all the later ones.
    run(0.94f);
    EXPECT_FALSE(title->activeSelf()) << "not before 1 s";
    run(0.1f);
    EXPECT_TRUE(title->activeSelf());
    run(3.0f);
    EXPECT_EQ(box->position(), (Vec3{999, 999, 999})) << "not before 4.1 s";
    run(0.1f);
    EXPECT_EQ(box->localPosition(), (Vec3{0, 0, 0}));
    EXPECT_LT(bg->color.a, 0.2f) << "fading in";
    run(0.72f);
    EXPECT_FALSE(rows->activeSelf()) << "the amounts 0.85 s after the box";
    run(0.1f);
    EXPECT_TRUE(rows->activeSelf());
    run(0.3f);
    EXPECT_NEAR(bg->color.r, c.tint.r, 1e-6);
    EXPECT_NEAR(bg->color.g, c.tint.g, 1e-6);
    EXPECT_NEAR(bg->color.b, c.tint.b, 1e-6);
    EXPECT_FLOAT_EQ(bg->color.a, 1) << "opaque once faded in";
  }
}

TEST_F(ResultScreens, TheScrollChestComesFirstOnItsLevelsOnly) {
  for (const char* level : {"19", "20"}) {
    SCOPED_TRACE(level);
    const bool bonus = std::string(level) == "20";
    loadMatch(1, {{"StoryMode", true}}, {scrollDialog()});
    // Set after the load but before the first frame, which is when the dialog decides whether this
    // level has a chest.
    store_.setString("StoryLevel", level);
    // The store outlives the loop's reloads. Without this reset the gold paid on level 19 would
    // satisfy the check on level 20.
    store_.setInt("gold", 0);
    frames(1);
    // On level 19 the slot keeps the victory panel that loadMatch() put there. named() is used
    // because it also returns objects that are switched off, while find() does not.
    EXPECT_EQ(mc()->victoryMainPrefab.get() == named("Dialog").front(), bonus);
    EXPECT_EQ(find("Dialog"), nullptr) << "the dialog waits switched off";
    kill("BOT1");
    frames(1);
    GameObject* panel = named("victoryMainPrefab").front();
    EXPECT_GT(store_.getInt("gold"), 0) << "paid at the victory";
    EXPECT_EQ(panel->activeSelf(), !bonus);
    // On a bonus level the controller holds the finished panel in tempWin, switched off, until the
    // chest is closed.
    EXPECT_EQ(mc()->tempWin.get() == panel, bonus);
    run(1.6f);
    GameObject* chest = find("ChestOpenScrollInGame(Clone)");
    EXPECT_EQ(chest != nullptr, bonus);
    // Level 19 has no chest to open, so its case ends here.
    if (!bonus) continue;
    EXPECT_EQ(chest->parent(), camera());
    EXPECT_NEAR(chest->localPosition().z, -3, 1e-5) << "in front of the panels";
    run(1.6f);
    GameObject* close = find("b_destroyParent2");
    ASSERT_NE(close, nullptr) << "the prize area shows after 1.5 s";
    ASSERT_TRUE(mc()->pressButton(close));
    frames(1);
    EXPECT_EQ(find("ChestOpenScrollInGame(Clone)"), nullptr);
    EXPECT_TRUE(panel->activeSelf()) << "the victory panel comes back";
    EXPECT_EQ(store_.getString("StoryLevel"), "21");
  }
}

TEST_F(ResultScreens, TheWeaponBonusChestGivesAWeaponToEquip) {
  // The reference replaces the default victory panel from loadMatch(); the panel itself now comes
  // from the dialog's endLevelPref once the chest is closed.
  loadMatch(1, {{"StoryMode", true}, {"victoryMainPrefab", {{"ref", "Dialog"}}}}, {weaponDialog(-105)});
  store_.setString("StoryLevel", "5");
  // With 4 as the last item number, the prize becomes item 5: lastItem goes to 5, "1;4" grows to
  // "1;4;5", and the new record is stored under the key "5".
  store_.setInt("lastItem", 4);
  store_.setString("items", "1;4");
  store_.setString("weapon", "1");
  frames(1);
  kill("BOT1");
  frames(1);
  EXPECT_NE(find("Dialog"), nullptr) << "switched on by the victory";
  run(1.6f);
  EXPECT_EQ(store_.getInt("HaveNewWeap"), 1);
  ASSERT_NE(find("ChestOpenInGame(Clone)"), nullptr);
  run(1.6f);
  EXPECT_EQ(store_.getInt("lastItem"), 5);
  EXPECT_EQ(store_.getString("items"), "1;4;5");
  const std::string record = store_.getString("5");
  // The record's first field, up to the semicolon, is the weapon's index: a record starting "17;"
  // would give 17.
  const int index = std::stoi(record.substr(0, record.find(';')));
  EXPECT_GE(index, 15);
  EXPECT_LT(index, 21);
  EXPECT_EQ(store_.getString("weapon"), "1") << "not equipped until asked";
  // Equipping does two things at once: it points the weapon pref at the new record and closes the
  // chest, which brings up the victory panel.
  ASSERT_TRUE(mc()->pressButton(find("b_equip")));
  frames(1);
  EXPECT_EQ(store_.getString("weapon"), "5");
  EXPECT_EQ(find("ChestOpenInGame(Clone)"), nullptr);
  EXPECT_NE(find("victoryMainPrefab"), nullptr);
}

TEST_F(ResultScreens, TheWeaponOfferComesEveryThirdStoryFight) {
  struct Case {
    bool story;
    int before, after;
    bool offered;
  };
  // The counter goes up by one for each story fight, and the one that would make it 3 sets it to 0
  // and shows the offer. A negative value puts the offer off longer, and a fight outside the story
  // leaves the counter as it was.
  const Case cases[] = {{true, -3, -2, false}, {true, 1, 2, false}, {true, 2, 0, true}, {false, 2, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + (c.story ? " story" : " other"));
    // Set before the load because the counter is read and moved on in the match's first frame.
    store_.setInt("DoWeapRew", c.before);
    engine_.time().timeScale = 1;  // the last case's offer froze it
    loadMatch(1, {{"StoryMode", c.story}}, {weaponOffer()}, "1");
    frames(1);
    EXPECT_EQ(store_.getInt("DoWeapRew"), c.after);
    // The counter has moved after the first frame; the offer and the frozen time are checked one
    // frame later.
    frames(1);
    GameObject* offer = find("rewardWeapon");
    EXPECT_EQ(offer != nullptr, c.offered);
    EXPECT_EQ(engine_.time().timeScale, c.offered ? 0 : 1) << "the fight waits on the offer";
    if (!c.offered) continue;
    EXPECT_EQ(offer->parent(), camera());
    EXPECT_EQ(offer->localPosition(), (Vec3{0, 0, 0}));
    const int index = offer->getComponent<rewardWeaponInGame>()->weaponNum;
    EXPECT_GE(index, 15);
    EXPECT_LE(index, 17) << "level 1 offers 15 to 17";
    EXPECT_FALSE(offer->findChild("Icon")->getComponent<SpriteRenderer>()->sprite.empty()) << "the weapon's picture";
    EXPECT_EQ(find("Canvas"), nullptr) << "the fight's controls wait out of view";
  }
  // indexEnd() is one past the last index offered, so 18 on level 1 means 15 to 17. Levels 1 and
  // 17 both give the level plus 17, and level 40 shows the limit of 34.
  EXPECT_EQ(rewardWeaponInGame::indexEnd(1), 18);
  EXPECT_EQ(rewardWeaponInGame::indexEnd(17), 34);
  EXPECT_EQ(rewardWeaponInGame::indexEnd(40), 34);
}

TEST_F(ResultScreens, TheWatchedWeaponOfferDropsTheWeaponBesideTheHero) {
  // At 2, this fight is the third, so the offer opens without two more matches being played.
  store_.setInt("DoWeapRew", 2);
  loadMatch(1, {{"StoryMode", true}}, {weaponOffer(), {{"name", "weaponHere"}, {"position", {0, -300}}}}, "1");
  frames(2);
  GameObject* offer = find("rewardWeapon");
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(find("Canvas"), nullptr);
  // The count returned is the number of receivers, so 1 also shows that nothing else on the offer
  // answers the message.
  EXPECT_EQ(offer->sendMessage("CreateWeapon"), 1) << "the video's reward reaches the offer";
  frames(1);
  EXPECT_EQ(find("rewardWeapon"), nullptr);
  EXPECT_EQ(engine_.time().timeScale, 1);
  EXPECT_NE(find("Canvas"), nullptr) << "the controls come back with the fight";
  std::vector<GameObject*> weapons;
  engine_.forEachLiveObject([&](GameObject* o) {
    // The "(Clone)" in the name keeps catalogue entries out, and the scene check leaves out
    // objects that live outside the match.
    if (o->getComponent<WeaponMain>() && o->name.find("(Clone)") != std::string::npos && o->scene() == &engine_.activeScene())
      weapons.push_back(o);
  });
  ASSERT_EQ(weapons.size(), 1u);
  const Vec3 hero = find("HERO/_BodyMain")->position();
  EXPECT_NEAR(weapons[0]->position().x, hero.x + 4.5f, 0.5f);
  EXPECT_EQ(named("weaponHere(Clone)").size(), 1u) << "a marker where it lies";
}

TEST_F(ResultScreens, NoThanksClosesTheWeaponOfferAndTheFightGoesOnWithItsControls) {
  store_.setInt("DoWeapRew", 2);
  json offer = weaponOffer();
  // The button needs its tag and a collider, because this test goes through a real pointer tap
  // rather than pressButton().
  offer["children"].push_back(
      {{"name", "Frame"},
       {"children",
        {{{"name", "b_notNeedWeap"}, {"tag", "Button"}, {"position", {2, 0}},
          {"components", {{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {1, 1}}}}}}}}});
  loadMatch(1, {{"StoryMode", true}}, {offer}, "1");
  frames(2);
  ASSERT_NE(find("rewardWeapon"), nullptr);
  ASSERT_EQ(find("Canvas"), nullptr);
  GameObject* noThanks = find("b_notNeedWeap");
  ASSERT_NE(noThanks, nullptr);
  // The position is read only now, after the offer has moved from its parking place to the camera.
  // The tap also has to work with the time scale at 0.
  tapWorld(noThanks->position());
  frames(1);
  EXPECT_EQ(find("rewardWeapon"), nullptr);
  EXPECT_EQ(engine_.time().timeScale, 1);
  EXPECT_NE(find("Canvas"), nullptr);
}

// In a story level the hero's first death near a beaten opponent opens the offer with its
// countdown; giving up ends the fight in a defeat.
TEST_F(ResultScreens, TheReviveOfferCountsDownAndGivingUpEndsTheFight) {
  // The object named reviveHero only carries the prefab to create, so the panel is looked up
  // beneath it once the hero has died.
  loadMatch(1, {{"StoryMode", true}},
            {{{"name", "reviveHero"}, {"components", {{{"type", "InstantiatePrefab"}, {"prefabs", {{"prefab", "RevivePanel"}}}}}}}});
  store_.setString("StoryLevel", "1");
  frames(1);
  // Brings the opponent close to defeat, which is what makes the hero's death lead to the offer
  // instead of straight to the result.
  on<Stats>("BOT1")->hp = 5;
  kill("HERO");
  frames(1);
  ASSERT_FALSE(mc()->gameEnd) << "held back for the offer";
  ASSERT_NE(find("reviveHero/RevivePanel(Clone)"), nullptr);
  auto* count = find("reviveHero/RevivePanel(Clone)/Count/t_count")->getComponent<TextMesh>();
  EXPECT_EQ(count->text, "4");
  // One and a half seconds take the countdown past one step but not two, from "4" to "3".
  run(1.5f);
  EXPECT_EQ(count->text, "3");
  ASSERT_TRUE(mc()->pressButton(find("b_notNeedRevive")));
  frames(1);
  // Refusing lets the held-back defeat go through: the fight ends, lastWin is 0 and the defeat
  // panel appears.
  EXPECT_TRUE(mc()->gameEnd);
  EXPECT_EQ(store_.getInt("lastWin"), 0);
  EXPECT_EQ(find("RevivePanel(Clone)"), nullptr);
  EXPECT_NE(find("defeatMainPrefab"), nullptr);
}

}  // namespace
}  // namespace rb::test
