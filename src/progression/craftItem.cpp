/*
 * Holds one recipe, shows its price against the player's stock and carries out the craft. The
 * labels and the craft button are shared objects found by name, so they show whichever recipe
 * called UpdateResourceView last. That method also sets canCreate and the button's tag, and
 * CraftThisItem calls it again after paying.
 */
#include "progression/craftItem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "profile/Profile.h"
#include "progression/Links.h"
#include "progression/mainCraftSystem.h"

namespace rb {

RB_REGISTER(craftItem) {
  t.field("targetFirst", &craftItem::targetFirst)
      .field("itsResource", &craftItem::itsResource)
      .field("identificator", &craftItem::identificator)
      .field("wood", &craftItem::wood)
      .field("iron", &craftItem::iron)
      .field("rock", &craftItem::rock)
      .field("powder", &craftItem::powder)
      .field("lava", &craftItem::lava)
      .field("diamond", &craftItem::diamond)
      .field("gold", &craftItem::gold)
      .field("gem", &craftItem::gem)
      .field("canCreate", &craftItem::canCreate)
      .op("UpdateResourceView", &craftItem::UpdateResourceView)
      .op("CraftThisItem", &craftItem::CraftThisItem);
}

namespace {

// The resources in the order the screen shows and pays them; each is also its label's suffix.
constexpr const char* kResources[6] = {"wood", "iron", "rock", "powder", "lava", "diamond"};

}  // namespace

// The order must match kResources, since callers use one index for both; i must be 0 to 5.
int craftItem::cost(int i) const {
  const int costs[6] = {wood, iron, rock, powder, lava, diamond};
  return costs[i];
}

void craftItem::start() {
  // Just the entry marked targetFirst selects itself; with several marked, the last to start would
  // win.
  if (!targetFirst) return;
  GameObject* craft = engine().find("200.Craft");
  auto* screen = craft ? craft->getComponent<mainCraftSystem>() : nullptr;
  if (!screen) {
    logLine("craftItem \"" + gameObject()->name + "\": no \"200.Craft\" with mainCraftSystem; nothing is selected at start");
  } else {
    screen->selectedItemCraft = gameObject();
  }
  if (GameObject* marker = engine().find("selectCraft")) marker->setPosition(gameObject()->position());
  UpdateResourceView();
}

void craftItem::UpdateResourceView() {
  // Starts true, and any single shortfall below clears it.
  canCreate = true;
  using progression::kGreen;
  using progression::kRed;
  for (int i = 0; i < 6; ++i) {
    const int stock = profile::getInt(kResources[i]);
    const bool shortOf = stock < cost(i);
    if (shortOf) canCreate = false;
    GameObject* t = engine().find(std::string("t_") + kResources[i]);
    // With 30 wood in stock and a cost of 50 the label reads "30 / 50" in red. Stock equal to the
    // cost is enough.
    progression::label(t, std::to_string(stock) + " / " + std::to_string(cost(i)));
    progression::labelColor(t, shortOf ? kRed : kGreen);
  }
  const bool goldShort = profile::getInt("gold") < gold;
  const bool gemShort = profile::getInt("gem") < gem;
  if (goldShort || gemShort) canCreate = false;
  GameObject* goldLabel = engine().find("t_goldNeed");
  // Unlike the resources, gold and gems show just the price; colour alone tells whether the player
  // has enough.
  progression::label(goldLabel, std::to_string(gold));
  progression::labelColor(goldLabel, goldShort ? kRed : kGreen);
  GameObject* gemLabel = engine().find("t_gemNeed");
  progression::label(gemLabel, std::to_string(gem));
  progression::labelColor(gemLabel, gemShort ? kRed : kGreen);

  if (GameObject* control = engine().find("b_craftItem")) {
    progression::tint(control, canCreate ? kGreen : progression::kGrey);
    control->tag = canCreate ? "Button" : "Untagged";
  }
}

std::string craftItem::rollCraftedRecord(const std::string& catalogueIndex) {
  Random& r = engine().random();
  std::string record = catalogueIndex + ";crafted";
  // The upper bounds are exclusive: level 2 to 11, damage -5 to 20, crit 0 to 10, stun 10 to 109,
  // disarm 0 to 10.
  const int level = r.range(2, 12);
  const int damage = r.range(-5, 21);
  const int crit = r.range(0, 11);
  const int stun = r.range(10, 110);
  const int disarm = r.range(0, 11);
  for (int v : {level, damage, crit, stun, disarm}) record += ";" + std::to_string(v);
  // A finished record has nine fields, such as "12;crafted;5;-3;4;60;2;0;7". Values carry no
  // names, so their order is the format.
  record += ";0;" + std::to_string(r.range(0, 10));
  return record;
}

// Neither stock nor canCreate is tested here, so it must be called only while the recipe is
// affordable.
void craftItem::CraftThisItem() {
  // A recipe that names nothing it could make takes nothing from the player.
  const bool names = itsResource ? !identificator.empty() : profile::parseInt(identificator).has_value();
  if (!names) {
    logLine("craftItem \"" + gameObject()->name + "\": identificator \"" + identificator + "\" names no " +
            (itsResource ? "profile counter" : "catalogue index") + "; nothing is crafted or paid");
    return;
  }
  for (int i = 0; i < 6; ++i)
    if (cost(i) != 0) profile::addInt(kResources[i], -cost(i));
  // Negative amounts turn the shared currency call into a payment.
  progression::setGoldGem("craftItem", -gold, -gem);
  if (itsResource) {
    // For a resource recipe, identificator is the profile counter itself, and one craft adds 1 to
    // it.
    profile::addInt(identificator, 1);
  } else {
    progression::createWeaponItem("craftItem", rollCraftedRecord(identificator));
  }
  // Runs after the payment, so a recipe that is no longer affordable turns the button grey and
  // untagged at once.
  UpdateResourceView();
}

}  // namespace rb
