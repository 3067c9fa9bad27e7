#pragma once
// Tweens: move, scale or turn an object to or from given values over a time, after a delay,
// with an ease and a loop type. Times are scaled seconds; the TweenModule steps every tween
// at the start of each frame. Several tweens may run on one object; each frame they are
// applied in the order they were started, so on the same property the newest wins.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace rb {

class GameObject;

// The numbers are stored in scene data.
enum class TweenLoop {
  None = 0,      // once, then it ends on the end value
  Loop = 1,      // start to end, jump back to the start, again, until cancelled
  PingPong = 2,  // start to end and back, again, until cancelled
};

enum class TweenProperty { Position = 0, Scale = 1, Rotation = 2 };
constexpr int enumCount(TweenLoop) { return 3; }

struct TweenOptions {
  float delay = 0;  // before the first cycle only
  Ease ease = Ease::Linear;
  TweenLoop loop = TweenLoop::None;
  // Position and rotation: in the parent's frame (local) or the world's. Scale is always local.
  bool local = false;
};

struct TweenRequest {
  GameObject* target = nullptr;
  TweenProperty property = TweenProperty::Position;
  // false: from the value the object has when the delay ends, to `value`.
  // true: the object jumps to `value` at once and tweens back to the value it had.
  bool from = false;
  Vec3 value;     // a position, a scale, or Euler angles in degrees
  float time = 1;  // seconds of one cycle
  TweenOptions options;
};

// Names one tween; empty when the tween was refused. Stays valid after the tween ends
// (then running() is false and cancel() does nothing).
class TweenHandle {
public:
  TweenHandle() = default;
  explicit TweenHandle(uint64_t id) : id_(id) {}
  uint64_t id() const { return id_; }
  bool empty() const { return id_ == 0; }
  // Waiting out its delay, moving, or paused on an inactive object.
  bool running() const;
  // Stops it where it is; the object keeps its current value.
  void cancel() const;

private:
  uint64_t id_ = 0;
};

class Tween {
public:
  // Refused with a log line (empty handle): no object, a value that is not a number, or no
  // TweenModule in the engine. A negative or non-number time or delay counts as 0; a loop
  // with time 0 runs once; an ease or loop number out of range is linear / no loop.
  static TweenHandle start(const TweenRequest& request);

  static TweenHandle moveTo(GameObject* object, Vec3 end, float time, TweenOptions options = {});
  static TweenHandle moveFrom(GameObject* object, Vec3 start, float time, TweenOptions options = {});
  static TweenHandle scaleTo(GameObject* object, Vec3 end, float time, TweenOptions options = {});
  static TweenHandle scaleFrom(GameObject* object, Vec3 start, float time, TweenOptions options = {});
  // Euler angles in degrees; each axis turns the short way (at most 180 degrees).
  static TweenHandle rotateTo(GameObject* object, Vec3 endDegrees, float time, TweenOptions options = {});
  static TweenHandle rotateFrom(GameObject* object, Vec3 startDegrees, float time, TweenOptions options = {});

  static bool running(TweenHandle handle);
  static void cancel(TweenHandle handle);
  // Cancels every tween of the object; answers how many.
  static int cancelAll(const GameObject* object);
  // The tweens running on the object.
  static int count(const GameObject* object);
};

}  // namespace rb
