#pragma once
// The profile a new player starts with, written once when the main menu is first created.
#include "profile/ItemList.h"

namespace rb::profile {

// Whether the first start has already run on this profile ("firstStart" non-zero).
bool firstStartDone();

// Writes the starting profile in its fixed order: strength 6, no rating prompt yet, the weapon
// offer three story fights away, the one-against-one choice, a "Player NNNN" name (NNNN drawn from
// [3111, 9878) by the engine's generator), 500 gold, 5 gems, level 1, skin 0 owned, the first
// weapon (catalogue entry 1) as item 1 and equipped, story level "1", the done mark, rank 99.
// The inventory starts from an empty list and counter whatever the profile holds. Answers
// whether every write reached the profile file; inv holds the new inventory.
bool runFirstStart(Inventory& inv);

}  // namespace rb::profile
