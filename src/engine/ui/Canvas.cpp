/*
 * Lays out and draws the widgets of screen canvases and finds the box of a single object. layout
 * walks down from the canvas, placing each object inside its parent's box, and drawScreen draws in
 * that same order. boxOf goes the other way, climbing to the nearest canvas and then placing the
 * collected chain downwards. Enabled canvases enter themselves in a shared list through onEnable
 * and onDisable, and inDrawOrder returns a sorted copy of it.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/Screen.h"
#include "engine/ui/RectTransform.h"

namespace rb {
namespace {

std::vector<Canvas*>& enabledCanvases() {
  static std::vector<Canvas*> list;
  return list;
}

// Adds a parent before its children, which puts children on top when drawn. An inactive object or
// a nested canvas ends the walk there, its whole subtree included.
void layoutTree(GameObject& o, const UiBox& parent, std::vector<UiNode>& out) {
  if (!o.activeInHierarchy() || o.getComponent<Canvas>()) return;
  const UiBox box = RectTransform::place(o, parent);
  out.push_back({&o, box});
  for (size_t i = 0; i < o.childCount(); ++i) layoutTree(*o.child(i), box, out);
}

}  // namespace

RB_REGISTER(Canvas) {
  t.field("sortOrder", &Canvas::sortOrder)
      .field("scaleWithScreenSize", &Canvas::scaleWithScreenSize)
      .field("referenceResolution", &Canvas::referenceResolution)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .op("SetMatchWidthOrHeight", &Canvas::SetMatchWidthOrHeight)
      .op("scaleFactor", &Canvas::scaleFactor);
}

// Covers a canvas destroyed without onDisable; erasing one that is not listed does nothing.
Canvas::~Canvas() { std::erase(enabledCanvases(), this); }

float Canvas::scaleFactorFor(Vec2 screen, Vec2 reference, float match) {
  // Negated so that NaN lands here too; a screen of zero size gives 1 instead of the logarithm of
  // 0.
  if (!(screen.x > 0 && screen.y > 0 && reference.x > 0 && reference.y > 0)) return 1;
  const float logWidth = std::log2(screen.x / reference.x);
  const float logHeight = std::log2(screen.y / reference.y);
  // In log space opposite ratios cancel out: a width ratio of 2 and a height ratio of 0.5 are 1
  // and -1, so a match of 0.5 gives a scale of 1, where a plain average would give 1.25.
  return std::exp2(lerp(logWidth, logHeight, clamp(match, 0, 1)));
}

float Canvas::scaleFactor() const {
  if (!scaleWithScreenSize) return 1;
  return scaleFactorFor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())},
                        referenceResolution, matchWidthOrHeight);
}

std::vector<UiNode> Canvas::layout() const {
  std::vector<UiNode> out;
  GameObject* self = gameObject();
  if (!self || !self->activeInHierarchy()) return out;
  const float s = scaleFactor();
  // The root covers the whole screen in pixels, whatever the canvas object's own placement.
  const UiBox root{{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}, {s, s}};
  out.push_back({self, root});
  for (size_t i = 0; i < self->childCount(); ++i) layoutTree(*self->child(i), root, out);
  return out;
}

bool Canvas::boxOf(const GameObject& object, UiBox* out) {
  std::vector<const GameObject*> chain;
  const Canvas* canvas = nullptr;
  for (const GameObject* o = &object; o; o = o->parent()) {
    // The object itself is tested first: for a canvas object the chain stays empty and the result
    // is the full screen. Unlike layout, this climb does not ask whether objects are active.
    if ((canvas = o->getComponent<Canvas>())) break;
    chain.push_back(o);
  }
  if (!canvas) return false;
  const float s = canvas->scaleFactor();
  UiBox box{{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}, {s, s}};
  // Outermost first, since each box is placed within the one before it.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) box = RectTransform::place(**it, box);
  if (out) *out = box;
  return true;
}

std::vector<Canvas*> Canvas::inDrawOrder() {
  std::vector<Canvas*> list = enabledCanvases();
  // Stable, so canvases with equal sortOrder keep the order in which they were enabled.
  std::stable_sort(list.begin(), list.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  return list;
}

void Canvas::drawScreen(Renderer2D& renderer) {
  for (const UiNode& node : layout())
    for (size_t i = 0; i < node.object->componentCount(); ++i) {
      Component* c = node.object->component(i);
      if (!c->enabled()) continue;
      if (auto* element = dynamic_cast<UiElement*>(c)) element->drawUi(renderer, node.box);
    }
}

void Canvas::onEnable() {
  auto& list = enabledCanvases();
  // Keeps a repeated onEnable from listing the canvas twice, which would make inDrawOrder return
  // it twice.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
  ScreenLayer::add(this);
}

void Canvas::onDisable() {
  std::erase(enabledCanvases(), this);
  ScreenLayer::remove(this);
}

}  // namespace rb
