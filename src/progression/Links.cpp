/*
 * Carries changes from the progression components to objects found by name at each call, and falls
 * back to the profile when the menu cannot take them. Currency and weapon items go first to an
 * operation on "Menu", looked up through reflection, and are written here only if that call did
 * not succeed. The small view helpers accept a null object or one without the needed component and
 * then do nothing, so callers can pass the result of a lookup straight in.
 */
#include "progression/Links.h"

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/graphics/TextMesh.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Platform.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "progression/mainCraftSystem.h"

namespace rb::progression {

namespace {

// Calls Menu.<op> with the arguments; false when there is no menu or no such operation.
bool callMenu(const char* op, std::vector<Value> args) {
  // Object, type and component must all be present, since the operation is invoked on the
  // component through its type.
  GameObject* menu = engine().find("Menu");
  const TypeInfo* type = findType("Menu");
  Component* c = (menu && type) ? menu->getComponent(*type) : nullptr;
  if (!c) return false;
  for (const OpInfo* o : type->opsNamed(op)) {
    // Overloads are told apart by argument count only; one whose invoke fails is logged and the
    // next is tried.
    if (o->argTypes.size() != args.size()) continue;
    std::string error;
    if (o->invoke(type->self(c), args, nullptr, &error)) return true;
    logLine(std::string("Menu.") + op + ": " + error);
  }
  return false;
}

// Scene-data loading for one plain value: no references, errors kept.
class ValueLoader final : public FieldLoader {
public:
  std::string error;
  void fail(const std::string&, const std::string& what) override { error = what; }
  // A reference would need a later pass to resolve it, and setIntField makes none, so it counts as
  // an error.
  void resolveLater(const Json&, const std::string&, const TypeInfo*, std::function<void(Object*)>) override {
    error = "not a plain value";
  }
};

}  // namespace

void setGoldGem(const char* user, int gold, int gem) {
  // Returning here keeps the amount from being booked twice, once by the menu and once below.
  if (callMenu("SetGoldGem", {Value(gold), Value(gem)})) return;
  logLine(std::string(user) + ": no \"Menu\" with SetGoldGem; gold " + std::to_string(gold) + " and gems " +
          std::to_string(gem) + " written to the profile directly, the balance texts are not refreshed");
  // Amounts may be negative: craftItem passes its price as -gold and -gem. A zero leaves that
  // counter untouched.
  if (gold != 0) profile::addInt(profile::key::gold, gold);
  if (gem != 0) profile::addInt(profile::key::gem, gem);
}

int addItemRecord(const std::string& record) {
  // With "lastItem" 7 and items "3;7", the new record gets number 8 and the list becomes "3;7;8".
  // An empty list becomes just "8", without a leading separator.
  const int number = profile::getInt(profile::key::lastItem) + 1;
  const std::string items = profile::getText(profile::key::items);
  const std::string n = std::to_string(number);
  profile::setText(profile::key::itemRecord(number), record);
  profile::setText(profile::key::items, items.empty() ? n : items + ";" + n);
  profile::setInt(profile::key::lastItem, number);
  return number;
}

void createWeaponItem(const char* user, const std::string& record) {
  if (callMenu("CreateWeaponItem", {Value(record)})) return;
  const int number = addItemRecord(record);
  logLine(std::string(user) + ": no \"Menu\" with CreateWeaponItem; item " + std::to_string(number) +
          " written to the profile directly, the inventory view is not refreshed");
}

void refreshCraftScreen() {
  GameObject* craft = engine().find("200.Craft");
  if (auto* screen = craft ? craft->getComponent<mainCraftSystem>() : nullptr) screen->UpdateResourceViewSelected();
}

bool setIntField(GameObject* object, const char* typeName, const char* field, int value, const std::string& consequence) {
  const TypeInfo* type = findType(typeName);
  Component* c = (object && type) ? object->getComponent(*type) : nullptr;
  const FieldInfo* f = type ? type->field(field) : nullptr;
  if (!c || !f) {
    logLine(std::string("no ") + typeName + "." + field + " on \"" + (object ? object->name : "nothing") + "\"; " +
            consequence);
    return false;
  }
  ValueLoader loader;
  // The value goes in as Json through the field's own loader, so the component's class need not be
  // known here. A loader error also makes the result false.
  f->load(type->self(c), Json(value), field, loader);
  if (!loader.error.empty()) logLine(std::string(typeName) + "." + field + ": " + loader.error + "; " + consequence);
  return loader.error.empty();
}

Collider2D* tappedCollider() {
  if (!Input::pointerDown()) return nullptr;
  const Camera* camera = Camera::main();
  // Without a main camera the pointer's screen position cannot be turned into a world point, so
  // the tap hits nothing.
  if (!camera) return nullptr;
  return Physics2D::overlapPoint(camera->screenToWorld(Input::pointerPosition()).xy());
}

void tint(GameObject* object, Color color) {
  if (auto* s = object ? object->getComponent<SpriteRenderer>() : nullptr) s->color = color;
}

void label(GameObject* object, const std::string& text) {
  if (auto* t = object ? object->getComponent<TextMesh>() : nullptr) t->text = text;
}

void labelColor(GameObject* object, Color color) {
  if (auto* t = object ? object->getComponent<TextMesh>() : nullptr) t->color = color;
}

void playSound(GameObject* object) {
  if (auto* a = object ? object->getComponent<AudioSource>() : nullptr) a->Play();
}

int today() { return platform().clock.now().day; }

}  // namespace rb::progression
