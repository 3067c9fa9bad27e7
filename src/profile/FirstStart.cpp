/*
 * Writes a new player's starting values to the profile one key after another and gathers the
 * results into one answer. The caller is expected to ask firstStartDone first, since runFirstStart
 * does not check the mark itself.
 */
#include "profile/FirstStart.h"

#include <string>

#include "engine/core/Engine.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"

namespace rb::profile {
namespace {

constexpr int kStarterWeapon = 1;  // catalogue entry 1, not 0
constexpr int kNameFrom = 3111;
constexpr int kNameTo = 9878;  // excluded

}  // namespace

bool firstStartDone() { return getInt(key::firstStart) != 0; }

bool runFirstStart(Inventory& inv) {
  bool ok = setInt(key::winCoef, 6);
  // The call stands left of && so that a failed write does not skip the ones after it.
  ok = setInt(key::RateTimer, -99999) && ok;
  ok = setInt(key::DoWeapRew, -3) && ok;
  ok = setText(key::MultiplayerMode, "multiplayer1v1") && ok;
  ok = setText(key::Name, "Player " + std::to_string(engine().random().range(kNameFrom, kNameTo))) && ok;
  ok = setInt(key::gold, 500) && ok;
  ok = setInt(key::gem, 5) && ok;
  ok = setInt(key::charLevel, 1) && ok;
  ok = setInt(key::skinOwned(0), 1) && ok;
  // Must precede addPlainItem: a counter of 0 makes the starter weapon item 1.
  inv = Inventory{};
  bool itemSaved = true;
  addPlainItem(inv, kStarterWeapon, &itemSaved);
  ok = itemSaved && ok;
  ok = setText(key::StoryLevel, "1") && ok;
  ok = setInt(key::firstStart, 1) && ok;
  ok = setInt(key::rank, 99) && ok;
  return ok;
}

}  // namespace rb::profile
