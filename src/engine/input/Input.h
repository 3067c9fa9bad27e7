#pragma once
// Pointer, keys, the secondary button and the two stick axes, as game code reads them.
// Everything that arrives (SDL events from the window loop, driver commands) is queued and
// takes effect at the next beginFrame, which computes this frame's edges. A frame never
// shows both edges of one button: a press and release that arrive between two frames are a
// down in one frame and an up in the next, so a tap is never lost. docs/INPUT_UI.md has
// the rules.
#include <SDL2/SDL.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/input/InterfaceLayer.h"
#include "engine/input/Key.h"

namespace rb {

// One pressed pointer: the mouse's left button or a touch. Id 0 is the primary pointer.
struct PointerState {
  int id = 0;
  Vec2 position;  // screen pixels, y down
  bool held = false;
  bool down = false;  // went down this frame
  bool up = false;    // released this frame (held is false then)
};

struct InputEvent {
  enum class Kind { PointerDown, PointerMove, PointerUp, SecondaryDown, SecondaryUp, KeyDown, KeyUp, Text,
                    ControllerStick, StickOverride };
  Kind kind = Kind::PointerMove;
  int pointer = 0;
  Vec2 position;  // pointer events: screen pixels; stick events: the raw axes
  Key key = Key::A;
  std::string text;
};

class Input final : public EngineModule {
public:
  Input();
  ~Input() override;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // The running input module, or null; every static reader answers "nothing" without one.
  static Input* instance();

  // ---- What game code reads (stable through the frame) ----
  static bool pointerDown();  // the primary pointer went down this frame
  static bool pointerHeld();
  static bool pointerUp();    // released this frame
  static Vec2 pointerPosition();  // screen pixels, y down; the last place seen
  static bool secondaryHeld();
  static bool secondaryDown();
  static bool secondaryUp();
  static bool keyHeld(Key key);
  static bool keyDown(Key key);
  static bool keyUp(Key key);
  // "Horizontal" or "Vertical", in [-1, 1]; 0 for other names.
  static float axis(std::string_view name);
  static Vec2 axes();
  // The primary pointer's press was taken by an interface widget (or, with no press, the
  // pointer is over one): world tap handling skips it.
  static bool pointerOverUi();
  // Text typed this frame (UTF-8).
  static std::string_view typedText();
  // Every pressed pointer this frame, released ones included in their release frame.
  static const std::vector<PointerState>& pointers();

  // ---- Feeding ----
  void handleSdlEvent(const SDL_Event& event);
  void pressPointer(int id, Vec2 position);
  void movePointer(int id, Vec2 position);
  void releasePointer(int id, Vec2 position);
  void setSecondary(bool down);
  void setKey(Key key, bool down);
  void typeText(std::string utf8);
  // The game controller's left stick, raw in [-1, 1] each, y up; the dead zone is applied here.
  void setControllerStick(Vec2 raw);
  // The driver's stick: both axes as given until changed; (0, 0) hands them back.
  void setStickOverride(Vec2 axes);
  // Whether pointer id is down once everything queued so far has been applied.
  bool pointerHeldAfterQueue(int id) const;
  // Events waiting for a later frame (a frame takes one edge per button).
  size_t queuedEvents() const { return queue_.size(); }

  // Set by the interface while it routes the frame's pointers (the on-screen joystick).
  void setOnScreenStick(Vec2 value, bool touched);
  // The interface layer runs at the end of every beginFrame, so it sees each frame's
  // pointers before any game code does. Null until the interface installs one.
  InterfaceLayer* interfaceLayer() const { return interface_.get(); }
  void setInterfaceLayer(std::unique_ptr<InterfaceLayer> layer) { interface_ = std::move(layer); }

  void beginFrame() override;

  static constexpr float kControllerDeadZone = 0.2f;

private:
  void submit(InputEvent event);
  // False when the event would undo an edge already made this frame; it then waits.
  bool apply(const InputEvent& event);
  PointerState* findPointer(int id);
  Vec2 keyboardAxes() const;
  Vec2 controllerAxes() const;
  Vec2 windowToScreen(uint32_t windowId, float x, float y) const;
  void handleTouch(const SDL_TouchFingerEvent& e);
  void handleController(const SDL_Event& e);

  std::unique_ptr<InterfaceLayer> interface_;
  std::vector<InputEvent> queue_;
  std::vector<PointerState> pointers_;
  Vec2 primaryPosition_;
  std::array<bool, kKeyCount> keyHeld_{}, keyDown_{}, keyUp_{};
  bool secondaryHeld_ = false, secondaryDown_ = false, secondaryUp_ = false;
  std::string typed_;
  Vec2 controllerRaw_;
  Vec2 padPending_;  // the controller stick as last read from SDL, not yet applied
  std::optional<Vec2> stickOverride_;
  Vec2 screenStick_;
  bool screenStickTouched_ = false;
  bool pointerOverUi_ = false;
  // Touch fingers to pointer ids; controllers opened, by instance id.
  std::map<int64_t, int> fingers_;
  std::map<int32_t, SDL_GameController*> controllers_;
};

}  // namespace rb
