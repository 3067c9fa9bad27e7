/*
 * Upgrades one weapon whose stats are stored in the profile as text fields separated by
 * semicolons. SetUpgradePanel loads a weapon and derives runeReq and recordUsable_ from its
 * record; tapRune chooses what to spend and which increments to add. CheckUpdateButton then tags
 * the two upgrade controls Button only when they can be paid for, and update acts on that tag.
 * After an upgrade is paid and added to the record, afterUpgrade loads the weapon again so that
 * price, labels and tags match its new state.
 */
#include "progression/weaponUpgradePanel.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/physics/Collider2D.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "progression/Links.h"

namespace rb {

RB_REGISTER(weaponUpgradePanel) {
  t.field("itemName", &weaponUpgradePanel::itemName)
      .field("runeReq", &weaponUpgradePanel::runeReq)
      .field("selectedRune", &weaponUpgradePanel::selectedRune)
      .field("runeSelectBg", &weaponUpgradePanel::runeSelectBg)
      .field("upgradeButtonPanel", &weaponUpgradePanel::upgradeButtonPanel)
      .field("curRunePrefName", &weaponUpgradePanel::curRunePrefName)
      .field("itemHash", &weaponUpgradePanel::itemHash)
      .op("SetUpgradePanel", &weaponUpgradePanel::SetUpgradePanel)
      .op("SetRunesCount", &weaponUpgradePanel::SetRunesCount)
      .op("CheckUpdateButton", &weaponUpgradePanel::CheckUpdateButton)
      .op("AddStatsToItem", &weaponUpgradePanel::AddStatsToItem);
}

namespace {

// The counter is a profile key and also the tail of a label name, as in "t_fireRune". The
// increments line up with the record's fields by position, index 2 being the level.
struct RuneKind {
  const char* object;
  const char* counter;
  const char* increments;
};

// The rune objects of the panel, what each spends and what one upgrade adds to the record.
constexpr RuneKind kRunes[6] = {
    {"rune_fire", "fireRune", "0;0;1;0;0;0;0;0;0"},
    {"rune_star", "starRune", "0;0;1;0;2;0;0;0;0"},
    {"rune_lightning", "lightningRune", "0;0;1;0;0;15;0;0;0"},
    {"rune_sun", "sunRune", "0;0;1;0;0;0;2;0;0"},
    {"rune_water", "waterRune", "0;0;1;0;0;0;0;-5;1"},
    {"scroll_upgrade", "scrollUpgrade", "0;0;1;5;1;0;0;0;0"},
};
// Unlike the scroll_upgrade entry above, this adds 0 at index 2, so the level, and with it the
// rune and gold price, stays the same.
constexpr const char* kScrollOnly = "0;0;0;5;1;0;0;0;0";  // the scroll control: no level
constexpr int kGoldPerRune = 1000;
constexpr size_t kRecordFields = 9;

// Empty fields are kept so that positions hold: "a;;b" gives three fields, and an empty text gives
// one empty field.
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == ';') out.emplace_back();
    else out.back() += c;
  }
  return out;
}

std::string join(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) out += (i ? ";" : "") + fields[i];
  return out;
}

// The shortest decimal text of a number; whole numbers without a point.
std::string numberText(float v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, ec == std::errc() ? end : buf);
  return s == "-0" ? "0" : s;
}

// One profile counter per rune object name; null for anything else.
const RuneKind* runeNamed(const std::string& name) {
  for (const RuneKind& k : kRunes)
    if (name == k.object) return &k;
  return nullptr;
}

}  // namespace

// Levels of 1 and below cost 2 runes; level 3 costs 6, which at kGoldPerRune means 6000 gold.
int weaponUpgradePanel::runesFor(int level) { return 2 * std::max(level, 1); }

// Works on a copy of the fields and gives up at the first one that does not parse, so no
// half-added record comes out. For example, "a;b;3;12;4;20;1.5;0;0" with the lightning increments
// becomes "a;b;4;12;4;35;1.5;0;0".
std::optional<std::string> weaponUpgradePanel::addStats(const std::string& record, const std::string& increments) {
  std::vector<std::string> fields = split(record);
  const std::vector<std::string> add = split(increments);
  if (fields.size() < kRecordFields) return std::nullopt;
  auto addAt = [&add](size_t i) -> std::optional<float> {
    // Increments missing at the end count as zero. This lets SetUpgradePanel pass just "0" to test
    // whether a record is readable without changing any value.
    if (i >= add.size()) return 0.0f;
    return profile::parseNumber(add[i]);
  };
  // The level is parsed as a whole number, apart from the other stats, because runesFor later
  // takes it as an int.
  const auto level = profile::parseInt(fields[2]);
  const auto levelAdd = 2 < add.size() ? profile::parseInt(add[2]) : std::optional<int>(0);
  if (!level || !levelAdd) return std::nullopt;
  fields[2] = std::to_string(*level + *levelAdd);
  // Fields 0 and 1 are carried over as text; from index 3 on, even past the ninth field, each must
  // be a number.
  for (size_t i = 3; i < fields.size(); ++i) {
    const auto have = profile::parseNumber(fields[i]);
    const auto plus = addAt(i);
    if (!have || !plus) return std::nullopt;
    fields[i] = numberText(*have + *plus);
  }
  return join(fields);
}

void weaponUpgradePanel::start() {
  runeSelectBg = engine().find("runeSelectBg");
  upgradeButtonPanel = engine().find("upgradeButtonPanel");
  // Until SetUpgradePanel has accepted a record, recordUsable_ is false, so this call leaves both
  // controls disarmed.
  CheckUpdateButton();
}

// The argument is both the name of the weapon's tile and the profile key of its record. Without a
// matching tile the icon takes the panel's own sprite.
void weaponUpgradePanel::SetUpgradePanel(std::string ss) {
  GameObject* tile = nullptr;
  for (GameObject* o : engine().findWithTag("Item"))
    if (o->name == ss) tile = o;
  auto* icon = engine().find("weaponIconUpgrade");
  auto* iconSprite = icon ? icon->getComponent<SpriteRenderer>() : nullptr;
  auto* from = (tile ? tile : gameObject())->getComponent<SpriteRenderer>();
  if (iconSprite && from) iconSprite->sprite = from->sprite;

  itemName = ss;
  const std::string record = profile::getText(ss);
  // A record the panel cannot read is left as it is and its upgrades stay disarmed.
  recordUsable_ = addStats(record, "0").has_value();
  if (!recordUsable_) {
    logLine("weaponUpgradePanel: item \"" + ss + "\" has no readable weapon record (\"" + record +
            "\"); it cannot be upgraded");
    runeReq = runesFor(0);
  } else {
    // Reading the level without a check is valid here because addStats has just parsed this same
    // field.
    runeReq = runesFor(*profile::parseInt(split(record)[2]));
    profile::setText(ss, record);
  }
  SetRunesCount();
}

void weaponUpgradePanel::SetRunesCount() {
  using progression::kGreen;
  using progression::kRed;
  // Covers only the first five entries of kRunes. The scroll entry must stay last, since its label
  // shows a fixed need of 1 instead of runeReq.
  for (int i = 0; i < 5; ++i) {
    const int have = profile::getInt(kRunes[i].counter);
    GameObject* t = engine().find(std::string("t_") + kRunes[i].counter);
    progression::label(t, std::to_string(have) + "/" + std::to_string(runeReq));
    progression::labelColor(t, have < runeReq ? kRed : kGreen);
  }
  const int scrolls = profile::getInt(profile::key::scrollUpgrade);
  GameObject* s = engine().find("t_scrollUpgrade");
  progression::label(s, std::to_string(scrolls) + "/1");
  progression::labelColor(s, scrolls > 0 ? kGreen : kRed);
  progression::label(engine().find("t_runeCost"), std::to_string(runeReq * kGoldPerRune));
}

void weaponUpgradePanel::CheckUpdateButton() {
  GameObject* upgrade = engine().find("bb_upgrade");
  GameObject* scroll = engine().find("bb_upgradeScroll");
  GameObject* cost = engine().find("t_runeCost");
  // Both controls are disarmed first and armed again only if the checks below pass. The upgrade
  // methods do not check the balance themselves, so this has to run after any change to counters,
  // gold, selection or record.
  if (upgrade) upgrade->tag = "Untagged";
  if (scroll) scroll->tag = "Untagged";
  // With no rune chosen the count is 0, below the minimum of 2 that runesFor returns, so the
  // control stays disarmed.
  const int runes = curRunePrefName.empty() ? 0 : profile::getInt(curRunePrefName);
  const int gold = profile::getInt(profile::key::gold);
  const bool enoughRunes = runes >= runeReq;
  const bool enoughGold = gold >= runeReq * kGoldPerRune;
  if (enoughRunes && enoughGold && recordUsable_) {
    progression::tint(upgrade, progression::kGreen);
    if (upgrade) upgrade->tag = "Button";
    progression::labelColor(cost, progression::kWhite);
  } else {
    if (!enoughRunes || !recordUsable_) progression::tint(upgrade, progression::kGrey);
    if (!enoughGold) progression::labelColor(cost, progression::kRed);
  }
  GameObject* icon = engine().find("bb_upgradeScrollIco");
  // The scroll control depends on neither gold nor the chosen rune: one scroll and a readable
  // record are enough.
  if (profile::getInt(profile::key::scrollUpgrade) >= 1 && recordUsable_) {
    progression::tint(icon, Color{1, 0, 0.73f, 1});
    if (scroll) scroll->tag = "Button";
  } else {
    progression::tint(icon, progression::kGrey);
  }
}

void weaponUpgradePanel::AddStatsToItem(std::string fullItem) {
  const std::string record = profile::getText(itemName);
  const auto sum = addStats(record, fullItem);
  if (!sum) {
    logLine("weaponUpgradePanel.AddStatsToItem: item \"" + itemName + "\" record \"" + record +
            "\" cannot take \"" + fullItem + "\"; left unchanged");
    return;
  }
  profile::setText(itemName, *sum);
}

void weaponUpgradePanel::update() {
  Collider2D* hit = progression::tappedCollider();
  if (!hit) return;
  GameObject* o = hit->gameObject();
  if (o->tag == "Rune") {
    // The close control shares the Rune tag, so it has to be told apart by name before tapRune
    // treats it as a choice.
    if (o->name == "b_close") engine().destroy(gameObject());
    else tapRune(o);
  }
  if (o->tag != "Button") return;
  if (o->name == "bb_upgrade") upgradeWithRunes();
  else if (o->name == "bb_upgradeScroll") upgradeWithScroll();
}

void weaponUpgradePanel::tapRune(GameObject* rune) {
  if (GameObject* bg = runeSelectBg.get()) bg->setPosition(rune->position());
  selectedRune = rune->name;
  if (GameObject* controls = upgradeButtonPanel.get()) controls->setLocalPosition({0, 0, 0});
  if (const RuneKind* k = runeNamed(rune->name)) {
    curRunePrefName = k->counter;
    itemHash = k->increments;
  }
  CheckUpdateButton();
}

void weaponUpgradePanel::upgradeWithRunes() {
  progression::playSound(engine().find("s_upgradeWeapon"));
  // Gold and runes are both charged at the runeReq of the current level, before afterUpgrade
  // raises it. At level 3 that takes 6000 gold and 6 runes; the next upgrade then asks for 8
  // runes.
  progression::setGoldGem("weaponUpgradePanel", -runeReq * kGoldPerRune, 0);
  profile::addInt(curRunePrefName, -runeReq);
  AddStatsToItem(itemHash);
  // Fire upgrades are also counted per weapon, under the item's key with "f" in front.
  if (curRunePrefName == profile::key::fireRune) profile::addInt("f" + itemName, 1);
  afterUpgrade();
}

void weaponUpgradePanel::upgradeWithScroll() {
  progression::playSound(engine().find("s_upgradeWeapon"));
  profile::addInt(profile::key::scrollUpgrade, -1);
  AddStatsToItem(kScrollOnly);
  afterUpgrade();
}

void weaponUpgradePanel::afterUpgrade() {
  // The weapon is loaded again before CheckUpdateButton, which relies on the fresh runeReq and
  // recordUsable_.
  SetUpgradePanel(itemName);
  SetRunesCount();
  if (GameObject* stats = engine().find("itemsCharacteristics")) stats->sendMessage("SetSelected", Value(itemName));
  CheckUpdateButton();
}

}  // namespace rb
