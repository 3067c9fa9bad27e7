/*
 * Draws a computer opponent's difficulty, weapon and skin and writes them to the parts of its
 * fighter. fighterOf collects those parts, applyRow makes the draws from a table row, and
 * createWeapon puts the weapon copy into the scene. Missing parts and catalogues are logged and
 * skipped rather than stopping the line-up. Since the draws share the engine's generator, their
 * number and order are part of the result.
 */
#include "match/BotLineup.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "fight/BOT.h"
#include "fight/Controll.h"
#include "fight/Stats.h"
#include "fight/WeaponMain.h"
#include "profile/SkinCollector.h"
#include "profile/WeaponCollector.h"

namespace rb::lineup {

// The engine's integer range leaves out its upper end, hence b + 1: drawInt(0, 3) asks for
// range(0, 4) and can give 0, 1, 2 or 3.
int drawInt(int a, int b) {
  if (a == b) return a;
  return engine().random().range(a, b + 1);
}

float drawReal(float a, float b) { return engine().random().range(a, b); }

bool drawOneInFour() { return drawInt(0, 3) == 0; }

// The body must not be null. It may lack a parent, in which case stats stays null.
Fighter fighterOf(GameObject* body, const char* who) {
  Fighter f;
  f.body = body;
  f.control = body->getComponent<Controll>();
  f.bot = body->getComponent<BOT>();
  GameObject* root = body->parent();
  f.stats = root ? root->getComponent<Stats>() : nullptr;
  const std::string where = std::string(who) + " on \"" + body->path() + "\": ";
  if (!f.control) logLine(where + "no Controll on the body; no skin and no start for this fighter");
  if (!f.bot) logLine(where + "no BOT on the body; its difficulty is not set");
  if (!f.stats) logLine(where + "no Stats on the fighter root; its health stays as it is");
  return f;
}

namespace {

WeaponCollector* weaponCatalogue(const char* who) {
  GameObject* holder = engine().find("_WeaponCollector");
  WeaponCollector* w = holder ? holder->getComponent<WeaponCollector>() : nullptr;
  if (!w) logLine(std::string(who) + ": no \"_WeaponCollector\" with a WeaponCollector; the opponent gets no weapon");
  return w;
}

// With 12 entries kLast becomes 11, and other bounds pass through unchanged. With a count of 0,
// kLast stays -1.
int resolved(int bound, int count) { return bound == kLast ? count - 1 : bound; }

}  // namespace

int weaponCount(const char* who) {
  const WeaponCollector* w = weaponCatalogue(who);
  return w ? w->count() : 0;
}

// The fallback of 1 makes kLast resolve to skin 0 when there is no collector.
int skinCount(const char* who) {
  GameObject* holder = engine().find("_SkinCollector");
  const SkinCollector* s = holder ? holder->getComponent<SkinCollector>() : nullptr;
  if (!s) logLine(std::string(who) + ": no \"_SkinCollector\" with a SkinCollector; skin bounds fall back to 1 skin");
  return s ? s->count() : 1;
}

// The draws are made even when the bot, the control or the weapon is not wanted or not there, so a
// missing part does not shift the random numbers that follow.
WeaponMain* applyRow(const Row& row, const Fighter& f, bool withWeapon, const char* who) {
  const int difficulty = drawInt(row.difficulty.lo, row.difficulty.hi);
  if (f.bot) f.bot->Difficult = difficulty;
  const int weapons = weaponCount(who);
  const int weaponIndex = drawInt(resolved(row.weapon.lo, weapons), resolved(row.weapon.hi, weapons));
  const int skins = skinCount(who);
  const int skin = drawInt(resolved(row.skin.lo, skins), resolved(row.skin.hi, skins));
  if (f.control) f.control->SetSkin(skin);
  return withWeapon ? createWeapon(weaponIndex, f.body, who) : nullptr;
}

WeaponMain* createWeapon(int index, GameObject* body, const char* who) {
  const WeaponCollector* catalogue = weaponCatalogue(who);
  const GameObject* pattern = catalogue ? catalogue->weaponAt(index) : nullptr;
  if (!pattern) {
    // A missing catalogue has already been logged by weaponCatalogue, so only a missing template
    // is reported here.
    if (catalogue)
      logLine(std::string(who) + ": no weapon template at catalogue index " + std::to_string(index) +
              "; \"" + body->path() + "\" fights unarmed");
    return nullptr;
  }
  GameObject* copy = engine().instantiate(pattern, body->position(), pattern->rotation());
  WeaponMain* w = copy->getComponent<WeaponMain>();
  // The copy stays in the scene in this case too, so a null answer does not prove that nothing was
  // created.
  if (!w) logLine(std::string(who) + ": weapon template " + std::to_string(index) + " has no WeaponMain; no boosts for it");
  return w;
}

// A negative add lowers both values: 100 with -30 becomes 70 of 70.
void raiseHealth(Stats& s, float add) {
  s.hp += add;
  s.maxHp = s.hp;
}

}  // namespace rb::lineup
