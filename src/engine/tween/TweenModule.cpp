/*
 * Holds the tweens and moves them on each frame. add stores a request; step passes the frame's
 * time to advance, which waits out the delay, lets begin fix the start and end once, and writes
 * the eased value to the object. An id of 0 marks an entry as over: finishing, cancelling or
 * losing the target just sets it, and step erases such entries after its loop, so a cancel during
 * the loop removes nothing from under it.
 */
#include "engine/tween/TweenModule.h"

#include <algorithm>
#include <cmath>

namespace rb {
namespace {

Vec3 readValue(const GameObject& o, TweenProperty property, bool local) {
  switch (property) {
    case TweenProperty::Position: return local ? o.localPosition() : o.position();
    case TweenProperty::Scale: return o.localScale();
    case TweenProperty::Rotation: return local ? o.localEulerAngles() : o.eulerAngles();
  }
  return {};
}

void writeValue(GameObject& o, TweenProperty property, bool local, Vec3 v) {
  switch (property) {
    case TweenProperty::Position:
      if (local) o.setLocalPosition(v);
      else o.setPosition(v);
      break;
    case TweenProperty::Scale: o.setLocalScale(v); break;
    case TweenProperty::Rotation:
      if (local) o.setLocalEulerAngles(v);
      else o.setEulerAngles(v);
      break;
  }
}

// The turn from a to b the short way, in (-180, 180].
float shortTurn(float a, float b) {
  const float d = b - a;
  // Takes away the nearest whole number of turns: from 350 to 10, d is -340, which rounds to -1
  // turn, leaving +20.
  return d - 360.0f * std::round(d / 360.0f);
}

// Progress through the current cycle, in [0, 1]; done once a single cycle is over.
float cycleProgress(TweenLoop loop, double t, double time, bool* done) {
  // Keeps a zero time out of the divisions and fmod calls below.
  if (time <= 0) {
    *done = true;
    return 1.0f;
  }
  switch (loop) {
    case TweenLoop::None:
      if (t >= time) {
        *done = true;
        return 1.0f;
      }
      return static_cast<float>(t / time);
    // With a time of 2, t = 5 gives 0.5. At t = 2 exactly it gives 0: the jump back to the start.
    case TweenLoop::Loop: return static_cast<float>(std::fmod(t, time) / time);
    case TweenLoop::PingPong: {
      // One period is there and back. With a time of 2, t = 1 gives 0.5 on the way out, and t = 3
      // gives 2 - 1.5 = 0.5 on the way back.
      const double c = std::fmod(t, 2 * time);
      return static_cast<float>(c <= time ? c / time : 2 - c / time);
    }
  }
  *done = true;
  return 1.0f;
}

}  // namespace

TweenModule* TweenModule::find() { return hasEngine() ? engine().module<TweenModule>() : nullptr; }

void TweenModule::beginFrame() { step(engine().time().deltaTime()); }

uint64_t TweenModule::add(const TweenRequest& request) {
  Running r;
  // Ids start at 1 and are not reused, so 0 can mean "no tween" and an old handle cannot match a
  // newer one.
  r.id = nextId_++;
  r.target = request.target;
  r.request = request;
  r.request.target = nullptr;  // the handle above is the only way to it from now on
  if (request.from) {
    GameObject& o = *request.target;
    r.start = request.value;
    // Has to be read before the write below replaces the object's value with the start.
    r.end = readValue(o, request.property, request.options.local);
    writeValue(o, request.property, request.options.local, r.start);
  }
  tweens_.push_back(r);
  return r.id;
}

void TweenModule::begin(Running& r, const GameObject& object) {
  r.begun = true;
  const TweenRequest& q = r.request;
  // Read only once the delay is over, so changes made to the object during the delay count.
  if (!q.from) {
    r.start = readValue(object, q.property, q.options.local);
    r.end = q.value;
  }
  // Restates the end relative to the start so that lerp goes the short way: 350 to 10 becomes 350
  // to 370.
  if (q.property == TweenProperty::Rotation)
    r.end = {r.start.x + shortTurn(r.start.x, r.end.x), r.start.y + shortTurn(r.start.y, r.end.y),
             r.start.z + shortTurn(r.start.z, r.end.z)};
}

void TweenModule::advance(Running& r, GameObject& object, float seconds) {
  const TweenRequest& q = r.request;
  // Time beyond the delay carries into the first cycle: with a delay of 1 and steps of 0.4, the
  // third step starts 0.2 in.
  r.elapsed += seconds;
  if (r.elapsed < q.options.delay) return;
  if (!r.begun) begin(r, object);
  bool done = false;
  const float p = cycleProgress(q.options.loop, r.elapsed - q.options.delay, q.time, &done);
  const float e = easeProgress(q.options.ease, p);
  // The ends are written exactly, not as start + (end - start) * 1.
  const Vec3 v = e == 1.0f ? r.end : e == 0.0f ? r.start : lerp(r.start, r.end, e);
  writeValue(object, q.property, q.options.local, v);
  // Set after the write, so the end value has landed before the tween counts as over.
  if (done) r.id = 0;
}

void TweenModule::step(float seconds) {
  for (Running& r : tweens_) {
    if (r.id == 0) continue;
    GameObject* o = r.target.get();
    if (!o) {
      r.id = 0;
      continue;
    }
    // Elapsed time stands still while the object is inactive, and the tween resumes where it
    // paused.
    if (o->activeInHierarchy()) advance(r, *o, seconds);
  }
  std::erase_if(tweens_, [](const Running& r) { return r.id == 0; });
}

bool TweenModule::running(uint64_t id) const {
  // Ended entries may still sit in the list with id 0, and an empty handle would match them.
  if (id == 0) return false;
  // The target is checked too, since a destroyed object's tween keeps its id until the next step.
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [id](const Running& r) { return r.id == id && r.target.get(); });
}

void TweenModule::cancel(uint64_t id) {
  if (id == 0) return;
  for (Running& r : tweens_)
    if (r.id == id) r.id = 0;
}

// A null object cancels nothing; without that test it would match tweens whose target is gone.
int TweenModule::cancelAll(const GameObject* object) {
  int n = 0;
  for (Running& r : tweens_)
    if (r.id != 0 && object && r.target.get() == object) {
      r.id = 0;
      ++n;
    }
  return n;
}

int TweenModule::count(const GameObject* object) const {
  if (!object) return 0;
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [object](const Running& r) {
    return r.id != 0 && r.target.get() == object;
  }));
}

int TweenModule::size() const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(),
                                        [](const Running& r) { return r.id != 0 && r.target.get(); }));
}

}  // namespace rb
