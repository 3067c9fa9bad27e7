/*
 * Checks and corrects tween requests, then hands them to the engine's TweenModule, which stores
 * and steps them. The To and From helpers build a TweenRequest through make and end in
 * Tween::start, so they all get the same checks. A handle carries just an id; the module is looked
 * up afresh on each call, and without one the queries answer false or 0 and the cancels do
 * nothing.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenModule.h"

namespace rb {
namespace {

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Gives log lines a prefix such as "tween: move of 'Door'". It is also used to report a bad
// property, so the number is checked before it indexes the table.
std::string describe(const TweenRequest& q) {
  static const char* kinds[] = {"move", "scale", "rotate"};
  const int k = static_cast<int>(q.property);
  return std::string("tween: ") + (k >= 0 && k < 3 ? kinds[k] : "?") +
         (q.target ? " of '" + q.target->name + "'" : std::string());
}

// A time or delay that is not a number or is negative becomes 0, with a word in the log.
float checkedSeconds(float s, const char* what, const TweenRequest& q) {
  // NaN and infinities fail isfinite, -0.5 fails the sign test, and 0 passes as it is.
  if (std::isfinite(s) && s >= 0) return s;
  logLine(describe(q) + ": " + what + " " + std::to_string(s) + " taken as 0");
  return 0;
}

// Corrects what can be corrected; false when the tween cannot run at all.
bool check(TweenRequest& q) {
  // Comes first so that the messages below can name the object.
  if (!q.target) {
    logLine("tween: no object to tween");
    return false;
  }
  const int property = static_cast<int>(q.property);
  if (property < 0 || property > 2) {
    logLine(describe(q) + ": unknown property " + std::to_string(property));
    return false;
  }
  // Infinity is refused here as well as NaN; either would end up in the object's transform.
  if (!finite(q.value)) {
    logLine(describe(q) + ": the value is not a number");
    return false;
  }
  // Corrected before the loop test below: a time of -2 with PingPong first becomes 0, then loses
  // its loop.
  q.time = checkedSeconds(q.time, "time", q);
  q.options.delay = checkedSeconds(q.options.delay, "delay", q);
  const int ease = static_cast<int>(q.options.ease);
  if (ease < 0 || ease >= kEaseCount) {
    logLine(describe(q) + ": unknown ease " + std::to_string(ease) + ", linear instead");
    q.options.ease = Ease::Linear;
  }
  const int loop = static_cast<int>(q.options.loop);
  if (loop < 0 || loop > 2) {
    logLine(describe(q) + ": unknown loop type " + std::to_string(loop) + ", no loop instead");
    q.options.loop = TweenLoop::None;
  }
  // A cycle of no length cannot repeat, and cycleProgress ends such a tween on its first step
  // whatever the loop type.
  if (q.time == 0 && q.options.loop != TweenLoop::None) {
    logLine(describe(q) + ": a loop needs a time above 0; it runs once");
    q.options.loop = TweenLoop::None;
  }
  return true;
}

TweenHandle make(GameObject* o, TweenProperty p, bool from, Vec3 v, float time, TweenOptions options) {
  return Tween::start(TweenRequest{o, p, from, v, time, options});
}

}  // namespace

bool TweenHandle::running() const { return Tween::running(*this); }
void TweenHandle::cancel() const { Tween::cancel(*this); }

TweenHandle Tween::start(const TweenRequest& request) {
  // check corrects this copy, so the caller's request stays as it was.
  TweenRequest q = request;
  if (!check(q)) return {};
  TweenModule* module = TweenModule::find();
  if (!module) {
    logLine(describe(q) + ": the engine has no TweenModule; tweens do not run");
    return {};
  }
  // For a "from" request, add also puts the object at its start value before returning, even when
  // a delay is set.
  return TweenHandle(module->add(q));
}

TweenHandle Tween::moveTo(GameObject* o, Vec3 end, float time, TweenOptions options) {
  return make(o, TweenProperty::Position, false, end, time, options);
}
TweenHandle Tween::moveFrom(GameObject* o, Vec3 start, float time, TweenOptions options) {
  return make(o, TweenProperty::Position, true, start, time, options);
}
TweenHandle Tween::scaleTo(GameObject* o, Vec3 end, float time, TweenOptions options) {
  return make(o, TweenProperty::Scale, false, end, time, options);
}
TweenHandle Tween::scaleFrom(GameObject* o, Vec3 start, float time, TweenOptions options) {
  return make(o, TweenProperty::Scale, true, start, time, options);
}
TweenHandle Tween::rotateTo(GameObject* o, Vec3 endDegrees, float time, TweenOptions options) {
  return make(o, TweenProperty::Rotation, false, endDegrees, time, options);
}
TweenHandle Tween::rotateFrom(GameObject* o, Vec3 startDegrees, float time, TweenOptions options) {
  return make(o, TweenProperty::Rotation, true, startDegrees, time, options);
}

bool Tween::running(TweenHandle handle) {
  const TweenModule* m = TweenModule::find();
  return m && m->running(handle.id());
}

void Tween::cancel(TweenHandle handle) {
  if (TweenModule* m = TweenModule::find()) m->cancel(handle.id());
}

int Tween::cancelAll(const GameObject* object) {
  TweenModule* m = TweenModule::find();
  return m ? m->cancelAll(object) : 0;
}

int Tween::count(const GameObject* object) {
  const TweenModule* m = TweenModule::find();
  return m ? m->count(object) : 0;
}

}  // namespace rb
