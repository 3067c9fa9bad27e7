/*
 * Turns a tap into a crafting action according to the tag and name of the object hit. A CraftItem
 * tap stores the selection in selectedItemCraft, which crafting and the resource refresh read
 * later; a Button tap crafts or turns the page. Page changes alter craftView and then call
 * CraftViewMain, which brings the number back into range and moves the container.
 */
#include "progression/mainCraftSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider2D.h"
#include "progression/Links.h"
#include "progression/craftItem.h"

namespace rb {

RB_REGISTER(mainCraftSystem) {
  t.field("selectedItemCraft", &mainCraftSystem::selectedItemCraft)
      .field("createEffect", &mainCraftSystem::createEffect)
      .field("craftView", &mainCraftSystem::craftView)
      .op("CraftViewMain", &mainCraftSystem::CraftViewMain)
      .op("UpdateResourceViewSelected", &mainCraftSystem::UpdateResourceViewSelected);
}

namespace {

constexpr int kPages = 3;
constexpr float kPageWidth = 20;  // the recipe container moves this far per page

}  // namespace

void mainCraftSystem::start() { CraftViewMain(); }

void mainCraftSystem::update() {
  Collider2D* hit = progression::tappedCollider();
  if (!hit) return;
  GameObject* o = hit->gameObject();
  if (o->tag == "CraftItem") {
    progression::playSound(engine().find("s_click"));
    // The object is stored even when it has no craftItem component, so code that reads the handle
    // looks the component up again and copes with null.
    selectedItemCraft = o;
    if (GameObject* marker = engine().find("selectCraft")) marker->setPosition(o->position());
    if (auto* recipe = o->getComponent<craftItem>()) recipe->UpdateResourceView();
  }
  // The controls below react only while tagged Button, so changing the tag switches one off.
  if (o->tag != "Button") return;
  if (o->name == "b_craftItem") craftSelected();
  else if (o->name == "b_craftListR") {
    ++craftView;
    CraftViewMain();
  } else if (o->name == "b_craftListL") {
    --craftView;
    CraftViewMain();
  }
}

void mainCraftSystem::craftSelected() {
  GameObject* selected = selectedItemCraft.get();
  auto* recipe = selected ? selected->getComponent<craftItem>() : nullptr;
  if (!recipe) {
    logLine("mainCraftSystem: the craft control was tapped with no recipe selected; nothing crafted");
    return;
  }
  recipe->CraftThisItem();
  if (GameObject* effect = createEffect.get())
    engine().instantiate(effect, selected->position(), effect->rotation());
  progression::playSound(engine().find("s_blacksmith"));
}

void mainCraftSystem::CraftViewMain() {
  // The page wraps at both ends: left from page 0 gives -1 and lands on 2, right from page 2 gives
  // 3 and lands on 0. The label counts from one, so page 2 reads "3 / 3" and puts the container at
  // x = 40.
  if (craftView < 0) craftView = kPages - 1;
  if (craftView >= kPages) craftView = 0;
  progression::label(engine().find("t_craftListNum"), std::to_string(craftView + 1) + " / " + std::to_string(kPages));
  if (GameObject* view = engine().find("_CraftView")) view->setLocalPosition({kPageWidth * craftView, 0, 0});
}

void mainCraftSystem::UpdateResourceViewSelected() {
  // With nothing selected, or a selection without a recipe, the call does nothing.
  GameObject* selected = selectedItemCraft.get();
  if (auto* recipe = selected ? selected->getComponent<craftItem>() : nullptr) recipe->UpdateResourceView();
}

}  // namespace rb
