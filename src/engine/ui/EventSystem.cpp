/*
 * Routes pointers to interface widgets and tells the input when the interface claims pointer 0. A
 * pointer going down on a widget opens a Press, which fixes widget and handler; later frames send
 * drags and the release to that handler, wherever the pointer has moved. While a handler runs,
 * calling_ names its widget, so currentWidget can answer from inside the call. A released press
 * stays in presses_ until the next routePointers, so the release frame still counts as captured.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/WorldCanvas.h"

namespace rb {
namespace {

// One enabled pointer handler or blocking element is enough; an object with neither lets the
// pointer through to what lies below.
bool blocks(const GameObject& o) {
  for (size_t i = 0; i < o.componentCount(); ++i) {
    Component* c = o.component(i);
    if (!c->enabled()) continue;
    if (dynamic_cast<PointerHandler*>(c)) return true;
    if (auto* e = dynamic_cast<UiElement*>(c); e && e->blocksPointer()) return true;
  }
  return false;
}

// Lets a press on a button's label reach the button. The interface's root is still searched, but
// nothing above it.
Component* handlerAtOrAbove(GameObject* o) {
  for (; o; o = o->parent()) {
    for (size_t i = 0; i < o->componentCount(); ++i) {
      Component* c = o->component(i);
      if (c->enabled() && dynamic_cast<PointerHandler*>(c)) return c;
    }
    if (Canvas::isRoot(*o)) break;
  }
  return nullptr;
}

// Looked up anew before each call, because a handler may have been destroyed or disabled since the
// press began.
PointerHandler* handlerOf(const Handle<Component>& h) {
  Component* c = h.get();
  return c && c->isActiveAndEnabled() ? dynamic_cast<PointerHandler*>(c) : nullptr;
}

}  // namespace

EventSystem* EventSystem::instance() {
  Input* in = Input::instance();
  return in ? dynamic_cast<EventSystem*>(in->interfaceLayer()) : nullptr;
}

EventSystem* EventSystem::attach() {
  Input* in = Input::instance();
  if (!in) return nullptr;
  // A layer already in place is kept; if it is of another type, the result is null.
  if (!in->interfaceLayer()) in->setInterfaceLayer(std::make_unique<EventSystem>());
  return instance();
}

std::optional<Vec2> EventSystem::widgetPoint(const GameObject& object) const {
  UiBox box;
  if (!Canvas::boxOf(object, &box)) return std::nullopt;
  return box.center();
}

const GameObject* EventSystem::textTarget() const {
  const InputField* field = InputField::focused();
  return field ? field->gameObject() : nullptr;
}

GameObject* EventSystem::currentWidget() {
  EventSystem* es = instance();
  if (!es) return nullptr;
  // The widget being called comes first, then pointer 0's press, then the first other press whose
  // widget still exists.
  if (GameObject* o = es->calling_.get()) return o;
  if (Press* p = es->findPress(0)) return p->widget.get();
  for (const Press& p : es->presses_)
    if (GameObject* o = p.widget.get()) return o;
  return nullptr;
}

bool EventSystem::pointerCaptured() {
  EventSystem* es = instance();
  return es && es->findPress(0);
}

GameObject* EventSystem::widgetAt(Vec2 point) {
  auto topmostIn = [point](const std::vector<UiNode>& nodes) -> GameObject* {
    // Backwards through the draw order, so the widget drawn last, on top, is found first.
    for (auto n = nodes.rbegin(); n != nodes.rend(); ++n)
      if (n->box.contains(point) && blocks(*n->object)) return n->object;
    return nullptr;
  };
  // Screen canvases are drawn over the whole world, world canvases among it: the nearest first.
  const std::vector<Canvas*> canvases = Canvas::inDrawOrder();
  for (auto c = canvases.rbegin(); c != canvases.rend(); ++c)
    if (GameObject* hit = topmostIn((*c)->layout())) return hit;
  const std::vector<WorldCanvas*> world = WorldCanvas::inDrawOrder();
  for (auto c = world.rbegin(); c != world.rend(); ++c)
    if (GameObject* hit = topmostIn((*c)->layout())) return hit;
  return nullptr;
}

EventSystem::Press* EventSystem::findPress(int pointer) {
  for (Press& p : presses_)
    if (p.pointer == pointer) return &p;
  return nullptr;
}

void EventSystem::startPress(int pointer, Vec2 position) {
  GameObject* hit = widgetAt(position);
  Component* handler = hit ? handlerAtOrAbove(hit) : nullptr;
  InputField* focused = InputField::focused();
  // A press anywhere but on the focused field takes its focus, empty space included, and does so
  // before the new handler hears of the press.
  if (focused && handler != focused) focused->Blur();
  if (!hit) return;
  // A widget with no handler above it still takes the press, so the world never sees it.
  Press press{pointer, handler, handler ? handler->gameObject() : hit, position, false};
  // Stored before pointerDown runs, so pointerCaptured is already true inside the handler when
  // this is pointer 0.
  presses_.push_back(press);
  if (PointerHandler* h = handlerOf(press.handler)) {
    PointerEventData e{pointer, position, position, {}, true};
    Canvas::boxOf(*press.widget.get(), &e.box);
    calling_ = press.widget;
    h->pointerDown(e);
    calling_.reset();
  }
}

void EventSystem::continuePress(Press& press, Vec2 position, bool up) {
  // Marked before the early return below, so a press without a handler ends as well.
  if (up) press.released = true;
  PointerHandler* h = handlerOf(press.handler);
  GameObject* widget = press.widget.get();
  if (!h || !widget) return;
  PointerEventData e{press.pointer, position, press.pressPosition, {}, false};
  // Worked out again on each call, so "inside" stays right when the widget moves or the screen
  // changes size.
  Canvas::boxOf(*widget, &e.box);
  e.inside = e.box.contains(position);
  calling_ = press.widget;
  if (up) h->pointerUp(e);
  else h->pointerDrag(e);
  calling_.reset();
}

bool EventSystem::routePointers(Input&) {
  // A press ends with its release, or early when its widget or handler goes away (a handler
  // that comes back is not handed the rest of an old press).
  std::erase_if(presses_, [](const Press& p) {
    // wasSet tells a press that never had a handler, which is kept to hold the pointer back from
    // the world, from one whose handler has gone.
    return p.released || !p.widget.get() || (p.handler.wasSet() && !handlerOf(p.handler));
  });
  // Copied: a handler may feed the input (the joystick does) while this runs.
  const std::vector<PointerState> pointers = Input::pointers();
  for (const PointerState& p : pointers) {
    Press* press = findPress(p.id);
    // Going down only opens a press, with pointerDown as its one call this frame; drags and the
    // release come through continuePress.
    if (p.down && !press) startPress(p.id, p.position);
    else if (press) continuePress(*press, p.position, p.up);
  }
  // A press whose pointer vanished without a release frame ends here.
  for (size_t i = 0; i < presses_.size(); ++i) {
    const bool present = std::any_of(pointers.begin(), pointers.end(),
                                     [&](const PointerState& p) { return p.id == presses_[i].pointer; });
    // Presses already released are passed over, so a handler does not get pointerUp twice.
    if (!present && !presses_[i].released) continuePress(presses_[i], Input::pointerPosition(), true);
  }
  const bool captured = findPress(0) != nullptr;
  // Without a press, merely hovering over a widget also claims the pointer. One pressed in the
  // world and dragged over a widget stays with the world, up to and including its release frame.
  return captured || (!Input::pointerHeld() && !Input::pointerUp() && widgetAt(Input::pointerPosition()) != nullptr);
}

}  // namespace rb
