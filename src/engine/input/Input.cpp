/*
 * Turns SDL events and direct calls into input state that stays steady for a frame and is read
 * through static functions. Writers such as pressPointer() and setKey() only queue an event;
 * beginFrame() clears the last frame's edges, applies the queue and then lets the interface route
 * the pointers. apply() can refuse an event, which then waits with all those behind it, so a quick
 * press and release show in separate frames. setOnScreenStick() skips the queue and acts at once.
 * Without an instance the readers return empty or false values.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "engine/graphics/Screen.h"

namespace rb {
namespace {

// The Input constructed last; not owned.
Input* g_instance = nullptr;

// pointers() returns a reference, so the empty answer needs an object that outlives the call.
const std::vector<PointerState>& noPointers() {
  static const std::vector<PointerState> none;
  return none;
}

// Pointer 0 is the left mouse button, or a finger that was given that id.
const PointerState* primary() {
  if (!g_instance) return nullptr;
  for (const PointerState& p : Input::pointers())
    if (p.id == 0) return &p;
  return nullptr;
}

// The lowest Sint16, -32768, divides to slightly below -1, hence the clamp.
float stickUnit(Sint16 value) { return clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f); }

}  // namespace

Input::Input() { g_instance = this; }

Input::~Input() {
  // Controllers opened in handleController() are owned here and closed with the object.
  for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
  // A newer Input may have taken over, and its registration must stay.
  if (g_instance == this) g_instance = nullptr;
}

Input* Input::instance() { return g_instance; }

// ---- Readers ----

bool Input::pointerDown() {
  const PointerState* p = primary();
  return p && p->down;
}
bool Input::pointerHeld() {
  const PointerState* p = primary();
  return p && p->held;
}
bool Input::pointerUp() {
  const PointerState* p = primary();
  return p && p->up;
}
// Kept apart from the pointer list, so a mouse that moves with no button down still has a
// position.
Vec2 Input::pointerPosition() { return g_instance ? g_instance->primaryPosition_ : Vec2{}; }
bool Input::secondaryHeld() { return g_instance && g_instance->secondaryHeld_; }
bool Input::secondaryDown() { return g_instance && g_instance->secondaryDown_; }
bool Input::secondaryUp() { return g_instance && g_instance->secondaryUp_; }
bool Input::keyHeld(Key key) { return g_instance && g_instance->keyHeld_[static_cast<int>(key)]; }
bool Input::keyDown(Key key) { return g_instance && g_instance->keyDown_[static_cast<int>(key)]; }
bool Input::keyUp(Key key) { return g_instance && g_instance->keyUp_[static_cast<int>(key)]; }
bool Input::pointerOverUi() { return g_instance && g_instance->pointerOverUi_; }
std::string_view Input::typedText() { return g_instance ? std::string_view(g_instance->typed_) : std::string_view(); }
const std::vector<PointerState>& Input::pointers() { return g_instance ? g_instance->pointers_ : noPointers(); }

float Input::axis(std::string_view name) {
  if (name == "Horizontal") return axes().x;
  if (name == "Vertical") return axes().y;
  static std::set<std::string, std::less<>> reported;
  // The set lets a misspelt name log once and not every frame.
  if (reported.insert(std::string(name)).second)
    logLine("input: there is no axis \"" + std::string(name) + "\" (only \"Horizontal\" and \"Vertical\")");
  return 0;
}

// The first source with a say wins: override, touched on-screen stick, keys, controller. A touched
// stick wins even when centred, while keys that cancel out count as no input and let the
// controller through.
Vec2 Input::axes() {
  const Input* in = g_instance;
  if (!in) return {};
  if (in->stickOverride_) return *in->stickOverride_;
  if (in->screenStickTouched_) return in->screenStick_;
  const Vec2 keys = in->keyboardAxes();
  if (keys != Vec2{}) return keys;
  return in->controllerAxes();
}

// Opposite keys cancel to 0. Right and Up together give (1, 1), which becomes about (0.71, 0.71).
Vec2 Input::keyboardAxes() const {
  auto held = [this](Key a, Key b) { return keyHeld_[static_cast<int>(a)] || keyHeld_[static_cast<int>(b)]; };
  const Vec2 v{static_cast<float>(held(Key::Right, Key::D)) - static_cast<float>(held(Key::Left, Key::A)),
               static_cast<float>(held(Key::Up, Key::W)) - static_cast<float>(held(Key::Down, Key::S))};
  // A diagonal is as fast as a straight line.
  return v.x != 0 && v.y != 0 ? v.normalized() : v;
}

// Rescales the length so that movement starts from 0 at the edge of the dead zone and not with a
// jump. With a dead zone of 0.2, for example, a push of 0.6 gives 0.5. The direction is kept, and
// corner pushes longer than 1 are capped at 1.
Vec2 Input::controllerAxes() const {
  const float m = controllerRaw_.length();
  if (m <= kControllerDeadZone) return {};
  const float rescaled = std::min(1.0f, (m - kControllerDeadZone) / (1.0f - kControllerDeadZone));
  return controllerRaw_ * (rescaled / m);
}

// ---- Feeding ----

void Input::submit(InputEvent event) { queue_.push_back(std::move(event)); }

void Input::pressPointer(int id, Vec2 position) {
  submit({InputEvent::Kind::PointerDown, id, position, Key::A, {}});
}
void Input::movePointer(int id, Vec2 position) {
  submit({InputEvent::Kind::PointerMove, id, position, Key::A, {}});
}
void Input::releasePointer(int id, Vec2 position) {
  submit({InputEvent::Kind::PointerUp, id, position, Key::A, {}});
}
void Input::setSecondary(bool down) {
  submit({down ? InputEvent::Kind::SecondaryDown : InputEvent::Kind::SecondaryUp, 0, {}, Key::A, {}});
}
void Input::setKey(Key key, bool down) {
  submit({down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, 0, {}, key, {}});
}
void Input::typeText(std::string utf8) { submit({InputEvent::Kind::Text, 0, {}, Key::A, std::move(utf8)}); }
void Input::setControllerStick(Vec2 raw) { submit({InputEvent::Kind::ControllerStick, 0, raw, Key::A, {}}); }
void Input::setStickOverride(Vec2 axes) {
  const Vec2 v{clamp(axes.x, -1, 1), clamp(axes.y, -1, 1)};
  submit({InputEvent::Kind::StickOverride, 0, v, Key::A, {}});
}

void Input::setOnScreenStick(Vec2 value, bool touched) {
  screenStickTouched_ = touched;
  screenStick_ = touched ? value : Vec2{};
}

// Tells whether the pointer will be down once everything queued has been applied, by replaying
// presses and releases over the current state. handleTouch() needs this because events of the same
// frame are still waiting.
bool Input::pointerHeldAfterQueue(int id) const {
  bool held = false;
  for (const PointerState& p : pointers_)
    if (p.id == id) held = p.held;
  for (const InputEvent& e : queue_) {
    if (e.pointer != id) continue;
    if (e.kind == InputEvent::Kind::PointerDown) held = true;
    if (e.kind == InputEvent::Kind::PointerUp) held = false;
  }
  return held;
}

PointerState* Input::findPointer(int id) {
  for (PointerState& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

// Returns false when the event must wait for the next frame. Each such return comes before any
// change, so the event can be applied again later from the start.
bool Input::apply(const InputEvent& e) {
  using K = InputEvent::Kind;
  PointerState* p = findPointer(e.pointer);
  switch (e.kind) {
    case K::PointerDown:
      // The released entry stays listed until the next beginFrame(), so a new press of the same id
      // has to wait for it to go.
      if (p && p->up) return false;
      // A second press of a held pointer only moves it and makes no new down edge.
      if (p) p->position = e.position;
      else pointers_.push_back({e.pointer, e.position, true, true, false});
      if (e.pointer == 0) primaryPosition_ = e.position;
      return true;
    case K::PointerMove:
      if (p && p->held) p->position = e.position;
      if (e.pointer == 0) primaryPosition_ = e.position;
      return true;
    case K::PointerUp:
      // A release with no press before it is used up without effect; refusing it would block the
      // queue for good.
      if (!p || !p->held) return true;
      // Pressed in this frame: the release waits, so readers get one frame with the pointer down
      // and held.
      if (p->down) return false;
      p->held = false;
      p->up = true;
      p->position = e.position;
      if (e.pointer == 0) primaryPosition_ = e.position;
      return true;
    case K::SecondaryDown:
      if (secondaryUp_) return false;
      secondaryDown_ = !secondaryHeld_;
      secondaryHeld_ = true;
      return true;
    case K::SecondaryUp:
      if (!secondaryHeld_) return true;
      if (secondaryDown_) return false;
      secondaryHeld_ = false;
      secondaryUp_ = true;
      return true;
    case K::KeyDown: {
      const int k = static_cast<int>(e.key);
      // Keys follow the pointers' rule: a press after a release in the same frame waits for the
      // next one.
      if (keyUp_[k]) return false;
      keyDown_[k] = !keyHeld_[k];
      keyHeld_[k] = true;
      return true;
    }
    case K::KeyUp: {
      const int k = static_cast<int>(e.key);
      if (!keyHeld_[k]) return true;
      if (keyDown_[k]) return false;
      keyHeld_[k] = false;
      keyUp_[k] = true;
      return true;
    }
    case K::Text:
      typed_ += e.text;
      return true;
    case K::ControllerStick:
      controllerRaw_ = e.position;
      return true;
    case K::StickOverride:
      // A zero vector ends the override and hands axes() back to the other sources.
      if (e.position == Vec2{}) stickOverride_.reset();
      else stickOverride_ = e.position;
      return true;
  }
  return true;
}

// Must run once per frame before anything reads the input. The edges are cleared first, as apply()
// judges by them what may still happen in this frame. A queue of press, release, press for one
// pointer takes three frames, one event in each.
void Input::beginFrame() {
  std::erase_if(pointers_, [](const PointerState& p) { return p.up; });
  for (PointerState& p : pointers_) p.down = false;
  keyDown_.fill(false);
  keyUp_.fill(false);
  secondaryDown_ = secondaryUp_ = false;
  typed_.clear();
  size_t taken = 0;
  while (taken < queue_.size() && apply(queue_[taken])) ++taken;
  // Only the applied events leave; the refused one stays in front, which keeps the order of
  // arrival.
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(taken));
  // Comes last, because routing has to see this frame's pointers.
  pointerOverUi_ = interface_ && interface_->routePointers(*this);
}

// ---- SDL ----

Vec2 Input::windowToScreen(uint32_t windowId, float x, float y) const {
  // Window coordinates are points; the game's screen is the drawable in pixels.
  int w = 0, h = 0;
  // In a window 640 points wide with a screen of 1280 pixels, x = 100 becomes 200. An unknown
  // window or an empty size leaves the position unscaled.
  if (SDL_Window* window = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(window, &w, &h);
  if (w <= 0 || h <= 0) return {x, y};
  return {x * static_cast<float>(Screen::width()) / static_cast<float>(w),
          y * static_cast<float>(Screen::height()) / static_cast<float>(h)};
}

void Input::handleSdlEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) return;  // touches arrive as fingers too
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      const Vec2 at = windowToScreen(event.button.windowID, static_cast<float>(event.button.x),
                                     static_cast<float>(event.button.y));
      if (event.button.button == SDL_BUTTON_LEFT) {
        if (down) pressPointer(0, at);
        else releasePointer(0, at);
      } else if (event.button.button == SDL_BUTTON_RIGHT) {
        setSecondary(down);
      }
      return;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return;
      movePointer(0, windowToScreen(event.motion.windowID, static_cast<float>(event.motion.x),
                                    static_cast<float>(event.motion.y)));
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      handleTouch(event.tfinger);
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Repeats sent while a key is held down are no new presses.
      if (event.key.repeat) return;
      if (const auto key = keyFromSdl(event.key.keysym.sym)) setKey(*key, event.type == SDL_KEYDOWN);
      return;
    case SDL_TEXTINPUT:
      typeText(event.text.text);
      return;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERAXISMOTION:
      handleController(event);
      return;
    default:
      return;
  }
}

// Gives each finger the lowest free pointer id for as long as it touches. With fingers on 0 and 1,
// lifting the first frees 0 for the next finger. If the mouse already holds pointer 0, the first
// finger gets 1, so the two do not share an entry.
void Input::handleTouch(const SDL_TouchFingerEvent& e) {
  if (e.touchId == SDL_MOUSE_TOUCHID) return;  // mouse clicks copied as touches
  // SDL gives finger positions as fractions of the window, from 0 to 1.
  const Vec2 at{e.x * static_cast<float>(Screen::width()), e.y * static_cast<float>(Screen::height())};
  auto it = fingers_.find(e.fingerId);
  if (e.type == SDL_FINGERDOWN) {
    if (it != fingers_.end()) return;
    int id = 0;
    auto taken = [this](int candidate) {
      for (const auto& [finger, pointer] : fingers_)
        if (pointer == candidate) return true;
      return candidate == 0 && pointerHeldAfterQueue(0);
    };
    while (taken(id)) ++id;
    fingers_[e.fingerId] = id;
    pressPointer(id, at);
    return;
  }
  // Movement or release of a finger whose press was not recorded is dropped.
  if (it == fingers_.end()) return;
  if (e.type == SDL_FINGERMOTION) {
    movePointer(it->second, at);
  } else {
    releasePointer(it->second, at);
    fingers_.erase(it);
  }
}

void Input::handleController(const SDL_Event& e) {
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    // For an added device, which is a device index; for a removed one it is an instance id. Keying
    // the map by instance id lets the removal below find its controller.
    SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
    if (!c) {
      logLine(std::string("input: cannot open game controller: ") + SDL_GetError());
      return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    // SDL counts repeated opens of one device, so the extra open is undone here and the stored
    // handle stays valid.
    if (controllers_.count(id)) SDL_GameControllerClose(c);  // already open
    else controllers_[id] = c;
    return;
  }
  if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
    if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
      SDL_GameControllerClose(it->second);
      controllers_.erase(it);
    }
    // Without this the last stick position would keep steering after the last controller is gone.
    if (controllers_.empty()) {
      padPending_ = {};
      setControllerStick(padPending_);
    }
    return;
  }
  // SDL reports one axis per event. The pending vector remembers the other one, so each queued
  // stick event carries both.
  if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) padPending_.x = stickUnit(e.caxis.value);
  else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) padPending_.y = -stickUnit(e.caxis.value);  // SDL's y is down
  else return;
  setControllerStick(padPending_);
}

}  // namespace rb
