/*
 * At start the bar is cut loose from the body, handed to the fighter root by message and coloured
 * if the body belongs to a computer fighter. From then on the handle to the body is the only tie:
 * update copies its position while it exists.
 */
#include "fight/hpBar.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/SpriteRenderer.h"

namespace rb {
namespace {

// Computer fighters carry BOT on the body; reached by its type name only.
bool carriesType(const GameObject& o, std::string_view typeName) {
  // Climbs the base types of each component, so a class derived from the named one also counts.
  for (size_t i = 0; i < o.componentCount(); ++i)
    for (const TypeInfo* t = &o.component(i)->typeInfo(); t; t = t->base)
      if (t->name == typeName) return true;
  return false;
}

}  // namespace

RB_REGISTER(hpBar) { t.field("hpbar", &hpBar::hpbar).field("parnt", &hpBar::parnt); }

void hpBar::start() {
  if (hpbar) hpbar->setLocalScale({1, 1, 1});
  GameObject* self = gameObject();
  // Must be read before setParent(nullptr), which would lose the body.
  parnt = self->parent();
  self->setParent(nullptr);
  // Drops the turn the bar had under the body.
  self->setRotation(Quat());
  // With no body the bar is not registered, and the first update hides it.
  if (!parnt) {
    logLine("hpBar: \"" + self->name + "\" has no fighter body above it");
    return;
  }
  registerWith(parnt.get());
}

void hpBar::registerWith(GameObject* body) {
  if (!hpbar) {
    logLine("hpBar: \"" + gameObject()->name + "\" has no bar object (hpbar) to register");
    return;
  }
  if (GameObject* root = body->parent()) root->sendMessage("SetHpBar", Value(hpbar.get()));
  else logLine("hpBar: the body \"" + body->name + "\" has no fighter root to register with");
  if (carriesType(*body, "BOT")) paintFillRed(hpbar.get());
}

// Every fill piece under the bar, however deep the bar art nests it.
void hpBar::paintFillRed(GameObject* node) const {
  for (size_t i = 0; i < node->childCount(); ++i) {
    GameObject* c = node->child(i);
    if (c->name == kFillName)
      if (auto* sprite = c->getComponent<SpriteRenderer>()) sprite->color = Color::red();
    // Descends into matching pieces too, so a fill nested inside another fill is also painted.
    paintFillRed(c);
  }
}

void hpBar::update() {
  if (parnt) gameObject()->setPosition(parnt->position());
  else gameObject()->setActive(false);
}

}  // namespace rb
