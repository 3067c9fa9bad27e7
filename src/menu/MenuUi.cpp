/*
 * Helpers that read or change scene objects for the menu's components, which pass in whatever a
 * lookup returned. A null object is accepted by the text, colour, sprite, move and child helpers,
 * so callers can chain them onto a find without a test. Where an object could carry several kinds
 * of component, the first match in a fixed order is used and the others stay as they are.
 */
#include "menu/MenuUi.h"

#include <charconv>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/graphics/TextMesh.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "profile/Profile.h"

namespace rb::menu {

GameObject* need(std::string_view who, std::string_view name, std::string_view consequence) {
  GameObject* o = engine().find(name);
  if (!o) logLine(std::string(who) + ": no \"" + std::string(name) + "\" (" + std::string(consequence) + ")");
  return o;
}

// TextMesh wins over UIText when an object has both, and textOf looks in the same order, so a text
// written here is the one read back.
bool setText(GameObject* object, const std::string& text) {
  if (!object) return false;
  if (auto* t = object->getComponent<TextMesh>()) {
    t->text = text;
    return true;
  }
  if (auto* t = object->getComponent<UIText>()) {
    t->text = text;
    return true;
  }
  return false;
}

std::string textOf(const GameObject* object) {
  if (!object) return {};
  if (auto* t = object->getComponent<TextMesh>()) return t->text;
  if (auto* t = object->getComponent<UIText>()) return t->text;
  return {};
}

void setColor(GameObject* object, Color color) {
  if (!object) return;
  if (auto* s = object->getComponent<SpriteRenderer>()) s->color = color;
  else if (auto* t = object->getComponent<TextMesh>()) t->color = color;
  else if (auto* i = object->getComponent<UIImage>()) i->color = color;
}

void setSprite(GameObject* object, const std::string& sprite) {
  if (!object) return;
  if (auto* s = object->getComponent<SpriteRenderer>()) s->SetSprite(sprite);
  else if (auto* i = object->getComponent<UIImage>()) i->SetSprite(sprite);
}

void moveOnto(GameObject* object, const GameObject* target) {
  if (!object || !target) return;
  const Vec3 to = target->position();
  object->setPosition({to.x, to.y, object->position().z});
}

void clearChildren(GameObject* parent, std::string_view keep) {
  if (!parent) return;
  // Walking by index relies on destroy being deferred: children keep their places during the loop,
  // and those already on their way out are skipped.
  for (size_t i = 0; i < parent->childCount(); ++i) {
    GameObject* c = parent->child(i);
    if (c->name == keep || c->destroyPending()) continue;
    c->setActive(false);
    engine().destroy(c);
  }
}

GameObject* liveChild(const GameObject* parent, std::string_view name) {
  if (!parent) return nullptr;
  for (size_t i = 0; i < parent->childCount(); ++i) {
    GameObject* c = parent->child(i);
    if (c->name == name && !c->destroyPending()) return c;
  }
  return nullptr;
}

std::string shortNumber(double value) {
  // Rounds to 4 places first, so 12.34567 gives "12.3457" and 2.50 gives "2.5"; 0.00004 rounds to
  // 0 and gives "0".
  const double rounded = std::round(value * 10000.0) / 10000.0;
  if (rounded == 0) return "0";  // no "-0"
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed);
  // Fixed notation of a huge value can need more than 64 characters; to_chars then reports an
  // error and to_string takes over.
  if (ec != std::errc()) return std::to_string(rounded);
  return std::string(buf, end);
}

bool parseWhole(const std::string& text, int* out) {
  // On a text that does not parse, *out keeps its old value, so a caller can preset a default.
  const std::optional<int> v = profile::parseInt(text);
  if (v) *out = *v;
  return v.has_value();
}

}  // namespace rb::menu
