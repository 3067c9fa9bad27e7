#pragma once
// What the three line-up setters (SetBotParams, SetBotSurvival, SetBotStoryMode) share: the
// draws in their written form, a row of a tier table, and the fighter's parts they write to.
// Every draw takes one number from the engine's generator, in the order the caller makes it,
// so a seeded fight lines up the same opponents every time.
#include "engine/core/GameObject.h"

namespace rb {

class BOT;
class Controll;
class Stats;
class WeaponMain;

namespace lineup {

// An int a..b, both ends included. A bound of kLast stands for the last catalogue index.
struct IntRange {
  int lo;
  int hi;
};
inline constexpr int kLast = -1;

// One row of a tier table: difficulty, weapon index and skin index, then a health cut.
struct Row {
  IntRange difficulty;
  IntRange weapon;
  IntRange skin;
  int healthCut = 0;
};

// int a..b inclusive; a range of one value is no draw at all.
int drawInt(int a, int b);
// real a..b with both ends reachable; the result lies between the two bounds in either order.
float drawReal(float a, float b);
// The one-in-four check: an int 0..3, drawn always, that is 0.
bool drawOneInFour();

// The fighter a setter on a "_BodyMain" stands for.
struct Fighter {
  GameObject* body = nullptr;
  Controll* control = nullptr;  // on the body
  BOT* bot = nullptr;           // on the body
  Stats* stats = nullptr;       // on the root, the body's parent
};
// The parts of the fighter whose body this is; each missing one is logged under `who`.
Fighter fighterOf(GameObject* body, const char* who);

// The catalogue sizes, 0 (logged) when the catalogue is missing.
int weaponCount(const char* who);
int skinCount(const char* who);

// Applies a row in its order: difficulty, the weapon draw, the skin, then the weapon copy when
// `withWeapon`. The health cut is the caller's, since it follows the copy. Answers the copy's
// WeaponMain, or null when no copy was made.
WeaponMain* applyRow(const Row& row, const Fighter& f, bool withWeapon, const char* who);

// A copy of catalogue weapon `index` at the body's position with the template's rotation, lying
// free so that the fighter picks it up on contact. Null (logged) when the index has no template.
WeaponMain* createWeapon(int index, GameObject* body, const char* who);

// hp := hp + add, then maxHp := hp.
void raiseHealth(Stats& s, float add);

}  // namespace lineup
}  // namespace rb
