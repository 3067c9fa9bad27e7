/*
 * Rolls the rewards of a finished match or a daily gift, adds them to the profile and shows them.
 * The Random methods only fill the ...Get amounts, and SetResource then credits and displays
 * whatever those amounts hold. The mode methods, such as StoryModeRes, do both in one call, so
 * SetResource must not be called again after them. Amounts that a mode does not set keep their
 * earlier values and are credited as well.
 */
#include "match/GetResources.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/TextMesh.h"
#include "engine/ui/UIText.h"
#include "match/NamedCall.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"

namespace rb {

RB_REGISTER(GetResources) {
  t.field("ShowReward", &GetResources::ShowReward)
      .field("goldGet", &GetResources::goldGet)
      .field("gemGet", &GetResources::gemGet)
      .field("fireGet", &GetResources::fireGet)
      .field("starGet", &GetResources::starGet)
      .field("sunGet", &GetResources::sunGet)
      .field("lightningGet", &GetResources::lightningGet)
      .field("waterGet", &GetResources::waterGet)
      .field("scrollGet", &GetResources::scrollGet)
      .field("woodGet", &GetResources::woodGet)
      .field("rockGet", &GetResources::rockGet)
      .field("ironGet", &GetResources::ironGet)
      .field("powderGet", &GetResources::powderGet)
      .field("lavaGet", &GetResources::lavaGet)
      .field("diamondGet", &GetResources::diamondGet)
      .field("gold", &GetResources::gold)
      .field("gem", &GetResources::gem)
      .field("fire", &GetResources::fire)
      .field("star", &GetResources::star)
      .field("sun", &GetResources::sun)
      .field("lightning", &GetResources::lightning)
      .field("water", &GetResources::water)
      .field("scroll", &GetResources::scroll)
      .field("wood", &GetResources::wood)
      .field("rock", &GetResources::rock)
      .field("iron", &GetResources::iron)
      .field("powder", &GetResources::powder)
      .field("lava", &GetResources::lava)
      .field("diamond", &GetResources::diamond)
      .field("buttonOk", &GetResources::buttonOk)
      .field("buttonReward", &GetResources::buttonReward)
      .op("RandomRunesSource", &GetResources::RandomRunesSource)
      .op("RandomRunes100p", &GetResources::RandomRunes100p)
      .op("RandomCraftSource", &GetResources::RandomCraftSource)
      .op("RandomGoldSource", &GetResources::RandomGoldSource)
      .op("RandomGemSource", &GetResources::RandomGemSource)
      .op("RandomGem100p", &GetResources::RandomGem100p)
      .op("RandomScrollChance", &GetResources::RandomScrollChance)
      .op("ScrollGet", &GetResources::ScrollGet)
      .op("SetResource", &GetResources::SetResource)
      .op("StoryModeRes", &GetResources::StoryModeRes)
      .op("StoryModeResDefeat", &GetResources::StoryModeResDefeat)
      .op("MultiplayerModeRes", &GetResources::MultiplayerModeRes)
      .op("SurvivalModeRes", &GetResources::SurvivalModeRes)
      .op("DailyReward", &GetResources::DailyReward);
}

namespace {

// A uniformly drawn integer from a to b, both included.
int drawInclusive(int a, int b) { return engine().random().range(a, b + 1); }
// Half of num (cut toward zero) to num.
int drawHalfToFull(int num) { return drawInclusive(num / 2, num); }

// Handles text in the world and text in the UI; an object carrying both components gets both
// updated.
void showText(GameObject* o, const std::string& text, Color color) {
  if (!o) return;
  if (auto* mesh = o->getComponent<TextMesh>()) {
    mesh->text = text;
    mesh->color = color;
  }
  if (auto* ui = o->getComponent<UIText>()) {
    ui->text = text;
    ui->color = color;
  }
}

}  // namespace

void GetResources::start() {
  // Just one of the two buttons is removed: with ShowReward set the OK button goes and the reward
  // button stays, otherwise the reverse.
  GameObject* leaving = ShowReward ? buttonOk.get() : buttonReward.get();
  if (leaving) engine().destroy(leaving);
}

// A rune whose gate fails keeps the amount it had; it is not set to 0. Halving cuts toward zero,
// so num 2 gives 1 or 2, num 1 gives 0 or 1, and num 0 gives 0 even when the gate passes.
void GetResources::RandomRunesSource(int num) {
  // One chance in 5, 4, 3, 2 and 2; a failed gate still uses its draw.
  struct Gate { int* amount; int sides; };
  const Gate gates[] = {{&fireGet, 5}, {&starGet, 4}, {&sunGet, 3}, {&lightningGet, 2}, {&waterGet, 2}};
  for (const Gate& g : gates)
    if (engine().random().range(0, g.sides) == 0) *g.amount = drawHalfToFull(num);
}

// Has no gates, so all five runes get an amount: num 5 gives 2 to 5 of each.
void GetResources::RandomRunes100p(int num) {
  for (int* amount : {&fireGet, &starGet, &sunGet, &lightningGet, &waterGet}) *amount = drawHalfToFull(num);
}

// Each material has its own draw, so the amounts differ: num 12 gives 6 to 12 of each.
void GetResources::RandomCraftSource(int num) {
  for (int* amount : {&woodGet, &rockGet, &ironGet, &powderGet, &lavaGet, &diamondGet}) *amount = drawHalfToFull(num);
}

void GetResources::RandomGoldSource(int num) { goldGet = drawHalfToFull(num); }
void GetResources::RandomGemSource(int num) { gemGet = drawHalfToFull(num); }
// Takes the amount as given, without a draw.
void GetResources::RandomGem100p(int num) { gemGet = num; }

void GetResources::RandomScrollChance() {
  // Six equally likely values, so the chance is one in six. A miss leaves scrollGet as it was.
  if (drawInclusive(0, 5) == 0) scrollGet = 1;
}

// One scroll whatever the amount asked for.
void GetResources::ScrollGet(int) { scrollGet = 1; }

// The amounts are not cleared afterwards, so a second call credits them again.
void GetResources::SetResource() {
  namespace k = profile::key;
  SavePref(gold.get(), goldGet, k::gold);
  SavePref(gem.get(), gemGet, k::gem);
  SavePref(fire.get(), fireGet, k::fireRune);
  SavePref(star.get(), starGet, k::starRune);
  SavePref(sun.get(), sunGet, k::sunRune);
  SavePref(lightning.get(), lightningGet, k::lightningRune);
  SavePref(water.get(), waterGet, k::waterRune);
  SavePref(scroll.get(), scrollGet, k::scrollUpgrade);
  SavePref(wood.get(), woodGet, k::wood);
  SavePref(iron.get(), ironGet, k::iron);
  SavePref(rock.get(), rockGet, k::rock);
  SavePref(powder.get(), powderGet, k::powder);
  SavePref(lava.get(), lavaGet, k::lava);
  SavePref(diamond.get(), diamondGet, k::diamond);
}

// A missing text object still gets its amount credited: the text is only the showing.
void GetResources::SavePref(GameObject* textGo, int num, const std::string& prefName) {
  // Amounts below 1 are neither credited nor shown, and their text object keeps the text it had.
  if (num < 1) return;
  profile::addInt(prefName, num);
  if (!textGo) return;
  // For 500 gold the text shows 500 and the object of the same name with "2" added shows 1500 in
  // green; only the 500 has been credited here.
  showText(textGo, std::to_string(num), Color::white());
  // The companion announces what the tripling video brings in the end.
  if (GameObject* companion = engine().find(textGo->name + "2"))
    showText(companion, std::to_string(3 * num), Color{0, 1, 0, 1});
}

// At level 10 the gold is 1500 to 3000, from 100 * 10 + 2000, and the gems are 4 to 8, from 10 / 4
// + 6 = 8 in whole numbers.
void GetResources::StoryModeRes() {
  // A level text that does not parse as a number counts as level 0.
  const int level = profile::parseInt(profile::getText(profile::key::StoryLevel)).value_or(0);
  RandomRunesSource(2);
  RandomCraftSource(12);
  goldGet = drawHalfToFull(100 * level + 2000);
  gemGet = drawHalfToFull(level / 4 + 6);
  SetResource();
}

// At level 10 the gold is 500 to 1000. The rune call with 0 can only set amounts to 0, yet it
// still uses random draws. gemGet is not touched here.
void GetResources::StoryModeResDefeat() {
  const int level = profile::parseInt(profile::getText(profile::key::StoryLevel)).value_or(0);
  RandomRunesSource(0);
  RandomCraftSource(6);
  goldGet = drawHalfToFull(50 * level + 500);
  SetResource();
}

// A value of 1 earns the larger reward and 2 the smaller. Any other value rolls nothing and goes
// straight to SetResource with the amounts as they stand.
void GetResources::MultiplayerModeRes(int wins) {
  if (wins == 1) {
    RandomRunesSource(1);
    RandomCraftSource(9);
    goldGet = drawInclusive(400, 800);
    // An even chance of one gem or none.
    gemGet = drawInclusive(0, 1);
  } else if (wins == 2) {
    RandomRunesSource(0);
    RandomCraftSource(5);
    goldGet = drawInclusive(270, 540);
    gemGet = 0;
  }
  SetResource();
}

// The product is cut to a whole number before 10 is added: 7 gives 8.4, then 8, then 18.
int GetResources::survivalCraftAmount(int death) {
  return static_cast<int>(static_cast<float>(death) * 1.2f) + 10;
}

// The extra gem starts at 2, so 0 and 1 give 0, 2 and 3 give 2, and 4 gives 3.
int GetResources::survivalGemAmount(int death) { return death / 2 + (death > 1 ? 1 : 0); }

// With death at 10 the runes that pass their gates get 1 to 3, each material 11 to 22, gold 1250
// to 2500 and gems 3 to 6.
void GetResources::SurvivalModeRes(int death) {
  RandomRunesSource(death / 5 + 1);
  RandomCraftSource(survivalCraftAmount(death));
  goldGet = drawHalfToFull(200 * death + 500);
  gemGet = drawHalfToFull(survivalGemAmount(death));
  SetResource();
}

// Gives 2 to 5 of each rune and 25 to 50 of each material; only the scroll is left to chance.
void GetResources::DailyReward() {
  RandomRunes100p(5);
  RandomCraftSource(50);
  goldGet = drawInclusive(4000, 8000);
  gemGet = 25;
  RandomScrollChance();
  // Credited before the menu is called, so the refreshed balance can include the reward.
  SetResource();
  // The menu's balance texts catch up; outside the menu there is nothing to refresh.
  if (GameObject* menu = engine().find("Menu")) callNamed(menu, "Menu", "SetGoldGem", {Value(0), Value(0)}, "GetResources.DailyReward");
}

}  // namespace rb
