/*
 * Fills the item view from two sources: the profile record stored under the item's number, which
 * gives a catalogue index and bonus fields, and the catalogue weapon at that index, which gives
 * the base stats. SetSelected first switches between hint and view, then sets the delete button,
 * and last looks up the weapon. A failed lookup therefore still leaves the view open with the
 * delete button up to date.
 */
#include "menu/itemSelected.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/RigidBody2D.h"
#include "fight/WeaponMain.h"
#include "menu/MenuUi.h"
#include "profile/ItemList.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "profile/WeaponCollector.h"

namespace rb {
namespace {

namespace key = profile::key;

// Lower bound of the drag shown, so a negative bonus cannot take it to zero or below.
constexpr float kLeastDrag = 0.001f;

// Reads one field of a split record; a field that is absent or not a number counts as no bonus, so
// short records still show base stats.
float fieldNumber(const std::vector<std::string>& f, size_t i) {
  if (i >= f.size()) return 0;
  return profile::parseNumber(f[i]).value_or(0);
}

// Fire damage as the fight adds it up: the weapon's own burn and its fire-rune levels, each
// with its two after-burns at half and a quarter (the rune part in whole numbers).
float fireDamageText(float F, int fireLevel) {
  // Integer halves drop their fractions: F = 10 with level 3 gives m = 9, so 10 + 5 + 2.5 plus 9 +
  // 4 + 2 makes 32.5.
  const int m = 3 * fireLevel;
  return F + F * 0.5f + F * 0.25f + static_cast<float>(m + m / 2 + m / 4);
}

}  // namespace

RB_REGISTER(itemSelected) { t.op("SetSelected", &itemSelected::SetSelected); }

void itemSelected::SetSelected(const std::string& number) {
  GameObject* legend = engine().find("helpLegend");
  if (number.empty()) {
    gameObject()->setLocalPosition({999, 999, 0});
    if (legend) legend->setLocalPosition({0, 0, 0});
    return;
  }
  if (GameObject* del = engine().find("b_delete")) {
    const bool equipped = number == profile::getText(key::weapon);
    menu::setColor(del, equipped ? Color{0.5f, 0.5f, 0.5f, 1} : Color{1, 0, 0, 1});
    // The worn weapon may not be deleted: greying shows it, and taking the "Button" tag away stops
    // the taps. Both are set on each call, since the button keeps its state between items.
    del->tag = equipped ? "Untagged" : "Button";
  }
  if (legend) legend->setPosition({999, 999, 999});
  gameObject()->setLocalPosition({0, 0, 0});

  const std::vector<std::string> f = profile::splitFields(profile::getText(number));
  const std::optional<int> index = profile::recordIndex(profile::getText(number));
  GameObject* catalogueObject = engine().find("_WeaponCollector");
  const WeaponCollector* catalogue = catalogueObject ? catalogueObject->getComponent<WeaponCollector>() : nullptr;
  GameObject* weapon = catalogue && index ? catalogue->weaponAt(*index) : nullptr;
  const WeaponMain* w = weapon ? weapon->getComponent<WeaponMain>() : nullptr;
  const RigidBody2D* body = weapon ? weapon->getComponent<RigidBody2D>() : nullptr;
  // The body is required as well as the weapon, because drag and weight are read from it.
  if (!w || !body) {
    logLine("itemSelected: item " + number + " names no catalogue weapon with a body (its stats stay as they were)");
    return;
  }
  auto show = [&](const char* child, const std::string& text) {
    if (!menu::setText(gameObject()->findChild(child), text))
      logLine(std::string("itemSelected: no text \"") + child + "\" (that stat is not shown)");
  };
  // Drag bonuses are stored in thousandths: a base of 0.2 with a field of 50 shows 0.25.
  const float drag = std::max(kLeastDrag, body->linearDrag + fieldNumber(f, 7) / 1000);
  show("t_weapName", w->weaponName);
  show("t_weaponLevel", f.size() > 2 ? f[2] : "");
  show("t_dmg", menu::shortNumber(w->damage + fieldNumber(f, 3)));
  show("t_crit", menu::shortNumber(w->chanceCrit + fieldNumber(f, 4)) + "%");
  // Stun bonuses are stored in hundredths of the multiplier, so a base of 1 with a field of 25
  // shows x 1.25.
  show("t_stun", "x " + menu::shortNumber(w->stunCoeficient + fieldNumber(f, 5) / 100));
  show("t_disarm", menu::shortNumber(w->chanceDisarm + fieldNumber(f, 6)) + "%");
  show("t_fly", menu::shortNumber(drag));
  // Weight is shown as ten times the mass and the bonus counts tenths of mass: mass 1.5 with a
  // field of 5 shows 15 + 5 = 20.
  show("t_weight", menu::shortNumber(10 * body->mass + (fieldNumber(f, 8) / 10) * 10));
  // Rune levels live under their own key made from the item number, not in the item's record.
  const int fireLevel = profile::getInt(key::fireLevel(profile::parseInt(number).value_or(0)));
  show("t_fireDmg", menu::shortNumber(fireDamageText(w->fireDamage, fireLevel)));
  show("t_lifeSteal", menu::shortNumber(w->lifeSteal) + "%");
}

}  // namespace rb
