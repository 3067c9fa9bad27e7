/*
 * Runs a chest from waiting to payout. update counts time until kOpenAfter has passed, pays once,
 * and from then on slides the chest down. The sign of chestType picks the path: zero and above
 * goes to payResources, which sends a draw message to the resource panel; below zero goes to
 * payWeapon, which shows a catalogue weapon and adds it to the inventory. Kind and amount must be
 * set before the opening to affect the prize.
 */
#include "progression/ChestAnimOpen.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/SpriteRenderer.h"
#include "match/NamedCall.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "profile/WeaponCollector.h"

namespace rb {

RB_REGISTER(ChestAnimOpen) {
  t.field("ChestAnim", &ChestAnimOpen::ChestAnim)
      .field("GetResorces", &ChestAnimOpen::GetResorces)
      .field("GetWeapon", &ChestAnimOpen::GetWeapon)
      .field("chestType", &ChestAnimOpen::chestType)
      .field("chestAmount", &ChestAnimOpen::chestAmount)
      .op("SetAmount", &ChestAnimOpen::SetAmount)
      .op("SetChestKind", &ChestAnimOpen::SetChestKind)
      .op("NewWeapon", &ChestAnimOpen::NewWeapon)
      .op("NewWeaponBonus", &ChestAnimOpen::NewWeaponBonus)
      .op("AddWeaponItemHere", &ChestAnimOpen::AddWeaponItemHere);
}

namespace {

// The menu refreshes its balance texts; outside the menu there are none to refresh.
void refreshMenuBalances() {
  if (GameObject* menu = engine().find("Menu")) callNamed(menu, "Menu", "SetGoldGem", {Value(0), Value(0)}, "ChestAnimOpen");
}

// Returns null without logging for a missing catalogue, a bad index or an empty entry; NewWeapon
// and NewWeaponBonus log the lost prize themselves.
GameObject* catalogueWeapon(int index) {
  GameObject* holder = engine().find("_WeaponCollector");
  auto* c = holder ? holder->getComponent<WeaponCollector>() : nullptr;
  if (!c || index < 0 || index >= c->count()) return nullptr;
  return c->Weapons[static_cast<size_t>(index)].get();
}

}  // namespace

// For positive kinds this is the amount sent to the panel. For -1 and -2 it is the bound handed to
// NewWeapon, so -1 draws from indices 0 to 14. The other weapon kinds ignore the amount.
int ChestAnimOpen::defaultAmount(int type) {
  switch (type) {
    case 1: return 85;
    case 2: return 5;
    case 3: return 40;
    case 4: return 1;
    case -1: return 15;
    case -2: return 21;
    default: return 0;
  }
}

void ChestAnimOpen::start() {
  // Both panels are hidden until the payout shows the one that fits the chest.
  if (GameObject* p = GetResorces.get()) p->setActive(false);
  if (GameObject* p = GetWeapon.get()) p->setActive(false);
}

void ChestAnimOpen::update() {
  const float dt = engine().time().deltaTime();
  timer += dt;
  if (timer <= kOpenAfter) return;
  // step lets the payout happen in one frame only; the code below it keeps running each frame to
  // move the chest.
  if (step == 0) {
    // The default is filled in as late as possible, so an amount set at any time before the
    // opening takes precedence.
    if (chestAmount == 0) chestAmount = defaultAmount(chestType);
    if (chestType >= 0) payResources();
    else payWeapon();
  }
  step = 1;
  if (GameObject* chest = ChestAnim.get()) chest->translate({0, -kSlideSpeed * dt, 0}, Space::World);
}

void ChestAnimOpen::SetAmount(int am) {
  // The first non-zero amount stays: after SetAmount(10), SetAmount(20) changes nothing.
  if (chestAmount == 0) chestAmount = am;
}

void ChestAnimOpen::SetChestKind(int type) {
  // Clearing the amount lets the new kind take its own default, so SetAmount has to come after
  // this call, not before. Once the chest has opened, a new kind does not pay again, because step
  // stays 1.
  chestType = type;
  chestAmount = 0;
}

void ChestAnimOpen::payResources() {
  GameObject* panel = GetResorces.get();
  // Without the panel there is nobody to receive the draw messages, so the payout ends here. step
  // is still set afterwards, and the chest does not try again.
  if (!panel) {
    logLine("ChestAnimOpen: no resource panel (GetResorces); the chest pays nothing");
    return;
  }
  panel->setActive(true);
  const char* draw = chestType == 1 ? "RandomCraftSource"
                   : chestType == 2 ? "RandomRunes100p"
                   : chestType == 3 ? "RandomGem100p"
                   : chestType == 4 ? "ScrollGet"
                                    : nullptr;
  if (!draw) return;  // an empty chest: the panel shows, nothing is paid
  panel->sendMessage(draw, Value(chestAmount));
  panel->sendMessage("SetResource");
  // Kind 1 refreshes the crafting view when it exists, and kinds 3 and 4 the menu's balances; kind
  // 2 refreshes neither.
  if (chestType == 1) {
    if (GameObject* craft = engine().find("200.Craft"))
      callNamed(craft, "mainCraftSystem", "UpdateResourceViewSelected", {}, "ChestAnimOpen");
  } else if (chestType >= 3) {
    refreshMenuBalances();
  }
}

void ChestAnimOpen::payWeapon() {
  if (GameObject* panel = GetWeapon.get()) panel->setActive(true);
  // Kinds -1 and -2 draw by bound, while the others name an exact index. The upper end of range is
  // excluded, so -105 gives 15 to 20 and -110 gives 18 to 24.
  switch (chestType) {
    case -1:
    case -2: NewWeapon(chestAmount); break;
    case -20: NewWeaponBonus(3); break;
    case -21: NewWeaponBonus(6); break;
    case -105: NewWeaponBonus(engine().random().range(15, 21)); break;
    case -110: NewWeaponBonus(engine().random().range(18, 25)); break;
    default: break;  // an empty chest
  }
}

void ChestAnimOpen::showWeapon(int index) {
  GameObject* weapon = catalogueWeapon(index);
  GameObject* picture = weapon ? weapon->findChild("weap2") : nullptr;
  auto* from = picture ? picture->getComponent<SpriteRenderer>() : nullptr;
  GameObject* panel = GetWeapon.get();
  // The panel's own picture, or the first one inside it.
  auto* to = panel ? panel->getComponentInChildren<SpriteRenderer>() : nullptr;
  // Purely visual: if either picture is missing the panel keeps its own, and the weapon is still
  // awarded by the caller.
  if (from && to) {
    to->setSprite(from->resolvedSprite());
    to->color = from->color;
  }
}

// Through the menu when there is one (badge, equip when nothing is); in a fight scene the
// item is added here, so the prize is never lost.
void ChestAnimOpen::NewWeapon(int maxWeap) {
  if (maxWeap < 1) {
    logLine("ChestAnimOpen.NewWeapon: no weapon below index " + std::to_string(maxWeap) + "; the chest pays nothing");
    return;
  }
  // maxWeap is an excluded upper bound, so 15 draws 0 to 14. For 21 this first draw is replaced by
  // one from 7 to 20, though it still advances the generator.
  int n = engine().random().range(0, maxWeap);
  if (maxWeap == 21) n = engine().random().range(7, 21);
  // Checked before anything is shown or stored, so an index without a template never enters the
  // inventory.
  if (!catalogueWeapon(n)) {
    logLine("ChestAnimOpen.NewWeapon: no catalogue weapon " + std::to_string(n) + "; the chest pays nothing");
    return;
  }
  showWeapon(n);
  GameObject* menu = engine().find("Menu");
  // The item is added here only when there is no menu or callNamed answers false, so it is not
  // added by both routes.
  if (!menu || !callNamed(menu, "Menu", "AddWeaponItem", {Value(n)}, "ChestAnimOpen.NewWeapon")) AddWeaponItemHere(n);
}

// Here maxWeap is the exact catalogue index to give, not a bound. The item goes straight into the
// profile without asking the menu.
void ChestAnimOpen::NewWeaponBonus(int maxWeap) {
  if (!catalogueWeapon(maxWeap)) {
    logLine("ChestAnimOpen.NewWeaponBonus: no catalogue weapon " + std::to_string(maxWeap) + "; the chest pays nothing");
    return;
  }
  showWeapon(maxWeap);
  AddWeaponItemHere(maxWeap);
}

// Reads the list and counter afresh from the profile, then writes record, list and counter in the
// same order as issueItem. With items "1;2" and lastItem 2, weapon 15 is stored under "3", the
// list becomes "1;2;3" and the counter 3. It leaves the equipped weapon alone.
void ChestAnimOpen::AddWeaponItemHere(int numItem) {
  namespace k = profile::key;
  std::string items = profile::getText(k::items);
  const int number = profile::getInt(k::lastItem) + 1;
  items = items.empty() ? std::to_string(number) : items + ";" + std::to_string(number);
  profile::setText(k::itemRecord(number), std::to_string(numItem) + ";0;0;0;0;0;0;0;0");
  profile::setText(k::items, items);
  profile::setInt(k::lastItem, number);
}

}  // namespace rb
