/*
 * Turns the driver's JSON commands into calls on the Input module, mostly leaving them queued for
 * a later frame. Each handler looks up the running Input, checks its arguments and answers with an
 * error before anything is queued. tap first turns an object into a screen point, then shares
 * tapAndRun with tapAt; these two run frames themselves, so their reply comes after the press and
 * release were fed. The other commands reply at once, and their effect waits for the next
 * beginFrame.
 */
#include "engine/input/InputCommands.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/driver/Driver.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Screen.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"

namespace rb {
namespace {

// Upper bound on the frames tapAndRun spends draining earlier input, so a queue that keeps filling
// cannot hold the command forever.
constexpr int kFlushFrames = 8;

// The centre of the collider's shapes as Box2D holds them; false when it holds none yet.
bool colliderCentre(const Collider2D& collider, Vec2* out) {
  if (collider.fixtureCount() == 0) return false;
  b2AABB box;
  // Placeholder only: the first shape replaces it. Combining with it would stretch the bounds to
  // the world origin, so a box spanning x 4 to 6 would give centre 3 instead of 5.
  box.lowerBound = box.upperBound = b2Vec2(0, 0);
  bool first = true;
  for (const b2Fixture* f : collider.fixtures()) {
    const b2Shape* shape = f->GetShape();
    // A chain shape has one child per edge, and ComputeAABB covers a single child, so all of them
    // are visited.
    for (int child = 0; child < shape->GetChildCount(); ++child) {
      b2AABB part;
      shape->ComputeAABB(&part, f->GetBody()->GetTransform(), child);
      if (first) box = part;
      else box.Combine(part);
      first = false;
    }
  }
  const b2Vec2 c = box.GetCenter();
  *out = {c.x, c.y};
  return true;
}

// World point to aim at. A missing or disabled collider falls back to the object's position, an
// enabled one without fixtures to its offset put through the object's transform.
Vec2 worldPointOf(const GameObject& object) {
  const Collider2D* collider = object.getComponent<Collider2D>();
  if (!collider || !collider->enabled()) return object.position().xy();
  // Must come before colliderCentre, which reads only the fixtures and body transform Box2D holds
  // at that moment.
  if (object.scene()) PhysicsWorld::of(*object.scene()).prepare();
  Vec2 centre;
  if (colliderCentre(*collider, &centre)) return centre;
  return object.transformPoint(Vec3(collider->offset)).xy();
}

// Half-open range: at width 800, x = 0 is on screen and x = 800 is not. NaN fails the comparisons
// and counts as off screen.
bool onScreen(Vec2 p) {
  return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(Screen::width()) && p.y < static_cast<float>(Screen::height());
}

// False for a missing key, a non-number or a value that is not finite as a float. In that last
// case *out has already been written, so callers must not use it after false.
bool readNumber(const Json& c, const char* key, float* out) {
  if (!c.contains(key) || !c[key].is_number()) return false;
  *out = c[key].get<float>();
  return std::isfinite(*out);
}

bool readBool(const Json& c, const char* key, bool* out) {
  if (!c.contains(key) || !c[key].is_boolean()) return false;
  *out = c[key].get<bool>();
  return true;
}

// Taps with the primary pointer and runs the frames that show it. Nothing is queued when the point
// is off screen or the pointer is still down.
Json tapAndRun(Driver& driver, Input& in, Vec2 at) {
  if (!onScreen(at)) {
    Json e = Driver::error("the point (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ") is off screen");
    e["x"] = at.x;
    e["y"] = at.y;
    return e;
  }
  // Earlier input is applied first, so that the press shows in the first frame of the two.
  for (int i = 0; i < kFlushFrames && in.queuedEvents() > 0; ++i) driver.runFrames(1);
  // Asks about the state after the queue, so events left over when the flush loop hits its limit
  // are counted too.
  if (in.pointerHeldAfterQueue(0)) return Driver::error("the pointer is held down; release it first");
  // Queued together: the press shows in the first frame, the release in the second.
  in.pressPointer(0, at);
  in.releasePointer(0, at);
  driver.runFrames(2);
  // The frame count is read after both frames have run, so it reflects the release.
  return Driver::ok(Json{{"x", at.x}, {"y", at.y}, {"frame", engine().time().frameCount()}});
}

}  // namespace

// Asks the interface layer first, because a widget's point is already in screen pixels and needs
// no camera. On false *out is left untouched, and error may be null.
bool tapPoint(const GameObject& object, Vec2* out, std::string* error) {
  if (const InterfaceLayer* ui = Input::instance() ? Input::instance()->interfaceLayer() : nullptr)
    if (const std::optional<Vec2> at = ui->widgetPoint(object)) {
      *out = *at;
      return true;
    }
  const Camera* camera = Camera::main();
  if (!camera) {
    if (error) *error = "there is no camera to see \"" + object.name + "\" through";
    return false;
  }
  *out = camera->worldToScreen(Vec3(worldPointOf(object)));
  return true;
}

void registerInputCommands(Driver& driver) {
  // The handlers keep this pointer, so the driver must outlive its commands. noInput points at a
  // string literal and stays valid after this function returns.
  Driver* d = &driver;
  // Looked up on each call rather than at registration, so the commands follow whichever Input is
  // running.
  auto input = []() -> Input* { return Input::instance(); };
  const char* noInput = "there is no input module";

  driver.addCommand("tap", [d, input, noInput](const Json& c) {
    Input* in = input();
    if (!in) return Driver::error(noInput);
    if (!c.contains("object") || !c["object"].is_string()) return Driver::error("tap: expected \"object\": a name");
    const GameObject* o = d->resolveObject(c["object"].get<std::string>());
    if (!o) return Driver::error("no object \"" + c["object"].get<std::string>() + "\"");
    Vec2 at;
    std::string error;
    if (!tapPoint(*o, &at, &error)) return Driver::error(error);
    return tapAndRun(*d, *in, at);
  });

  driver.addCommand("tapAt", [d, input, noInput](const Json& c) {
    Input* in = input();
    if (!in) return Driver::error(noInput);
    Vec2 at;
    if (!readNumber(c, "x", &at.x) || !readNumber(c, "y", &at.y))
      return Driver::error("tapAt: expected \"x\" and \"y\": screen pixels");
    return tapAndRun(*d, *in, at);
  });

  driver.addCommand("pointer", [input, noInput](const Json& c) {
    Input* in = input();
    if (!in) return Driver::error(noInput);
    bool down = false;
    if (!readBool(c, "down", &down)) return Driver::error("pointer: expected \"down\": true or false");
    // Default for a release without coordinates: the pointer goes up where it was last seen.
    Vec2 at = Input::pointerPosition();
    const bool hasX = c.contains("x"), hasY = c.contains("y");
    // x and y must come together. A press needs both; a release may omit both, but if given they
    // must be valid numbers.
    if (hasX != hasY || ((hasX || down) && (!readNumber(c, "x", &at.x) || !readNumber(c, "y", &at.y))))
      return Driver::error("pointer: expected \"x\" and \"y\": screen pixels (optional on release)");
    const bool held = in->pointerHeldAfterQueue(0);
    // A second "down" while held becomes a drag: down at (10, 10), then down at (50, 10), is one
    // press and one move.
    if (down && held) in->movePointer(0, at);
    else if (down) in->pressPointer(0, at);
    else {
      in->movePointer(0, at);
      in->releasePointer(0, at);
    }
    return Driver::ok(Json{{"x", at.x}, {"y", at.y}, {"held", down}});
  });

  driver.addCommand("stick", [input, noInput](const Json& c) {
    Input* in = input();
    if (!in) return Driver::error(noInput);
    Vec2 v;
    if (!readNumber(c, "h", &v.x) || !readNumber(c, "v", &v.y))
      return Driver::error("stick: expected \"h\" and \"v\": numbers in [-1, 1]");
    // Out-of-range values are clamped, not refused: h = 3 is applied and reported as 1.
    v = {clamp(v.x, -1, 1), clamp(v.y, -1, 1)};
    in->setStickOverride(v);
    return Driver::ok(Json{{"h", v.x}, {"v", v.y}});
  });

  driver.addCommand("key", [input, noInput](const Json& c) {
    Input* in = input();
    if (!in) return Driver::error(noInput);
    bool down = false;
    if (!c.contains("key") || !c["key"].is_string() || !readBool(c, "down", &down))
      return Driver::error("key: expected \"key\": a name and \"down\": true or false");
    const auto key = keyFromName(c["key"].get<std::string>());
    if (!key)
      return Driver::error("key: unknown key \"" + c["key"].get<std::string>() +
                           "\" (letters, digits, Up, Down, Left, Right, Space, Return, Escape, Backspace, Tab, "
                           "Delete, Home, End, LeftShift, LeftCtrl, LeftAlt, F1..F12)");
    in->setKey(*key, down);
    // Replies with the table's spelling, so a request for "enter" is answered with "Return".
    return Driver::ok(Json{{"key", std::string(keyName(*key))}, {"down", down}});
  });

  driver.addCommand("secondary", [input, noInput](const Json& c) {
    Input* in = input();
    if (!in) return Driver::error(noInput);
    bool down = false;
    if (!readBool(c, "down", &down)) return Driver::error("secondary: expected \"down\": true or false");
    in->setSecondary(down);
    return Driver::ok(Json{{"down", down}});
  });

  driver.addCommand("text", [input, noInput](const Json& c) {
    Input* in = input();
    if (!in) return Driver::error(noInput);
    if (!c.contains("text") || !c["text"].is_string()) return Driver::error("text: expected \"text\": a string");
    in->typeText(c["text"].get<std::string>());
    // Read right after queueing, so it names the field with focus now, before the text is applied.
    // It is null without an interface layer or a focused field.
    const GameObject* field = in->interfaceLayer() ? in->interfaceLayer()->textTarget() : nullptr;
    return Driver::ok(Json{{"focused", field ? Json(field->name) : Json(nullptr)}});
  });
}

}  // namespace rb
