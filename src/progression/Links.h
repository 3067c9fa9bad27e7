#pragma once
// How the progression screens reach what lives beside them: the main menu's currency and
// inventory operations (by name, on the object "Menu"), the crafting screen's refresh, a
// chest copy's fields, and the collider under a fresh tap. Each missing piece is logged
// with what it costs the player; nothing here crashes for want of an object.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace rb {

class GameObject;
class Collider2D;

namespace progression {

// The game's colour rules.
inline constexpr Color kGreen{0, 1, 0, 1};
inline constexpr Color kRed{1, 0, 0, 1};
inline constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color kWhite{1, 1, 1, 1};

// Menu.SetGoldGem(gold, gem). Without a menu that answers, the amounts are written to the
// profile here so that nothing is paid for twice or lost; only the balance texts go stale.
void setGoldGem(const char* user, int gold, int gem);

// Menu.CreateWeaponItem(record): the next item number, the record, the item list. Without a
// menu the item is added to the profile here, so a crafted weapon is never lost.
void createWeaponItem(const char* user, const std::string& record);

// Adds a record under a new item number: "lastItem" + 1, appended to "items". Answers the number.
int addItemRecord(const std::string& record);

// mainCraftSystem.UpdateResourceViewSelected() on "200.Craft", when that screen exists.
void refreshCraftScreen();

// Sets an integer field of the named component type on the object, as scene data would.
// False (and a log line naming the consequence) when the component or the field is missing.
bool setIntField(GameObject* object, const char* typeName, const char* field, int value, const std::string& consequence);

// The collider under the primary pointer when it went down this frame; null otherwise.
Collider2D* tappedCollider();

// The sprite colour of an object (its SpriteRenderer), when it has one.
void tint(GameObject* object, Color color);
// The text and colour of a label (its TextMesh), when it has one.
void label(GameObject* object, const std::string& text);
void labelColor(GameObject* object, Color color);
// Plays the audio source of the object, when it has one.
void playSound(GameObject* object);

// Today's day of the month on the device clock, 1..31.
int today();

}  // namespace progression
}  // namespace rb
