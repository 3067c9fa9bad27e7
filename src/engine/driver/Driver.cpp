/*
 * Turns one JSON command into one JSON answer: handleLine parses the text, handle finds the
 * handler in commands_, and the handler reads its fields through CommandArgs. Bad input comes back
 * as an answer with ok false, and a std::exception from a handler becomes one too, so a bad
 * command does not end the run. Commands that let time pass run their frames before they answer.
 * Built-in and added commands share one map, where a later handler replaces an earlier one of the
 * same name. Objects are looked up anew for each command.
 */
#include "engine/driver/Driver.h"

#include <cmath>
#include <cstdint>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/FileRead.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPath.h"
#include "engine/prefs/PrefStore.h"

namespace rb {
namespace {

// The longest a frame-running command may run: a day of game time.
constexpr double kMaxWaitSeconds = 86400;

Json vec(Vec3 v) { return Json::array({v.x, v.y, v.z}); }

// Lets field saving write object pointers through referenceToJson; object, get and set all use it,
// so they show references in the same form.
class ReferenceSaver final : public FieldSaver {
public:
  Json reference(const Object* target) override { return referenceToJson(target); }
};

Json prefJson(const PrefStore::Entry& e) {
  return Json{{"key", e.key}, {"type", e.isInt ? "int" : "string"}, {"value", e.isInt ? Json(e.intValue) : Json(e.text)}};
}

}  // namespace

// ---------------------------------------------------------------- arguments

CommandArgs::CommandArgs(const Json& command) : c_(command) {
  // The name is what fail puts in front of its messages.
  if (c_.is_object() && c_.contains("cmd") && c_["cmd"].is_string()) name_ = c_["cmd"].get<std::string>();
}

bool CommandArgs::expected(const char* key, const char* what) {
  // The first failure is kept, so after a chain of reads the message names the field that failed
  // first. The constant false lets a reader return this call directly.
  if (error_.empty()) error_ = std::string("expected \"") + key + "\": " + what;
  return false;
}

bool CommandArgs::text(const char* key, std::string& out, const char* what) {
  if (!has(key) || !c_[key].is_string()) return expected(key, what);
  // out is written on success alone; after a failure the caller's own initial value is still
  // there. The other readers keep the same rule.
  out = c_[key].get<std::string>();
  return true;
}

bool CommandArgs::count(const char* key, int& out, const char* what) {
  // The range is tested as a double, before the conversion to int could wrap: 3000000000 is
  // refused. So is 2.0, because JSON holds it as a float and not as an integer.
  if (!has(key) || !c_[key].is_number_integer() || c_[key].get<double>() < 0 ||
      c_[key].get<double>() > static_cast<double>(INT32_MAX))
    return expected(key, what);
  out = c_[key].get<int>();
  return true;
}

bool CommandArgs::number(const char* key, double& out, const char* what, std::optional<double> fallback, double min,
                         double max) {
  // The fallback stands in when has finds no field; a field it does find with the wrong type or
  // range is still an error. The fallback itself is not tested against min and max.
  if (!has(key) && fallback) {
    out = *fallback;
    return true;
  }
  if (!has(key) || !c_[key].is_number()) return expected(key, what);
  const double v = c_[key].get<double>();
  if (!std::isfinite(v) || v < min || v > max) return expected(key, what);
  out = v;
  return true;
}

bool CommandArgs::flag(const char* key, bool& out, const char* what, std::optional<bool> fallback) {
  if (!has(key) && fallback) {
    out = *fallback;
    return true;
  }
  if (!has(key) || !c_[key].is_boolean()) return expected(key, what);
  out = c_[key].get<bool>();
  return true;
}

bool CommandArgs::value(const char* key, Json& out, const char* what) {
  // Presence is all that is asked here, so a null is a value like any other, and set can pass one
  // on.
  if (!c_.is_object() || !c_.contains(key)) return expected(key, what);
  out = c_[key];
  return true;
}

Json CommandArgs::fail() const { return fail(error_.empty() ? "bad arguments" : error_); }

Json CommandArgs::fail(const std::string& message) const { return Driver::error(name_ + ": " + message); }

// ---------------------------------------------------------------- driver

Driver::Driver(Engine& engine, PrefStore* prefs, float frameSeconds)
    : engine_(engine), prefs_(prefs), dt_(frameSeconds) {
  addBuiltInCommands();
}

void Driver::addBuiltInCommands() {
  // The handlers capture this, so the Driver has to stay at its address for as long as commands_
  // holds them.
  addCommand("frames", [this](const Json& c) { return cmdFrames(c); });
  addCommand("seconds", [this](const Json& c) { return cmdSeconds(c); });
  // One handler serves two commands, with the flag telling it which; get and set are paired the
  // same way.
  addCommand("waitFor", [this](const Json& c) { return cmdWaitFor(c, false); });
  addCommand("waitScene", [this](const Json& c) { return cmdWaitFor(c, true); });
  addCommand("load", [this](const Json& c) { return cmdLoad(c); });
  addCommand("object", [this](const Json& c) { return cmdObject(c); });
  addCommand("find", [this](const Json& c) { return cmdFind(c); });
  addCommand("get", [this](const Json& c) { return cmdGetSet(c, false); });
  addCommand("set", [this](const Json& c) { return cmdGetSet(c, true); });
  addCommand("send", [this](const Json& c) { return cmdSend(c); });
  addCommand("call", [this](const Json& c) { return cmdCall(c); });
  addCommand("pref", [this](const Json& c) { return cmdPref(c); });
  addCommand("prefs", [this](const Json& c) { return cmdPrefs(c); });
  addCommand("setPref", [this](const Json& c) { return cmdSetPref(c); });
  addCommand("time", [this](const Json& c) { return cmdTime(c); });
  addCommand("timeScale", [this](const Json& c) { return cmdTimeScale(c); });
  addCommand("log", [this](const Json& c) { return cmdLog(c); });
  // The names are gathered when the command comes, so commands added after construction are listed
  // too.
  addCommand("commands", [this](const Json&) { return ok(Json{{"commands", commandNames()}}); });
  addCommand("quit", [this](const Json&) {
    // This just raises a flag; the command still gets its answer.
    quit_ = true;
    return ok();
  });
}

void Driver::addCommand(const std::string& name, Handler handler) { commands_[name] = std::move(handler); }

std::vector<std::string> Driver::commandNames() const {
  std::vector<std::string> names;
  for (const auto& [name, handler] : commands_) names.push_back(name);
  return names;
}

Json Driver::ok(Json fields) {
  Json out = Json::object();
  out["ok"] = true;
  // The copying comes last, so a field called "ok" would overwrite the true set above.
  for (auto& [k, v] : fields.items()) out[k] = v;
  return out;
}

Json Driver::error(const std::string& message) { return Json{{"ok", false}, {"error", message}}; }

std::string Driver::handleLine(const std::string& line) {
  // Depth is tested on the raw text before any value is built, because dump and other walks over
  // nested values recurse and could run out of stack.
  if (!jsonDepthWithin(line))
    return error("the line nests lists or objects deeper than " + std::to_string(kMaxJsonDepth)).dump();
  const Json command = Json::parse(line, nullptr, false);
  if (command.is_discarded()) return error("not a JSON line").dump();
  // An answer may hold names that are not valid UTF-8. dump throws on those by default; replace
  // writes a substitute character instead. The -1 keeps the answer on one line.
  return handle(command).dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json Driver::handle(const Json& c) {
  if (!c.is_object() || !c.contains("cmd") || !c["cmd"].is_string())
    return error("expected {\"cmd\": \"name\", ...}");
  const std::string cmd = c["cmd"].get<std::string>();
  auto it = commands_.find(cmd);
  if (it == commands_.end()) return error("unknown command \"" + cmd + "\"");
  Json answer;
  try {
    answer = it->second(c);
  } catch (const std::exception& e) {
    // A field of the wrong JSON type that a handler read without checking.
    answer = error(std::string("bad command: ") + e.what());
  }
  // Every error names its command, also those of commands added by other layers.
  if (answer.is_object() && answer.value("ok", true) == false && answer.contains("error") &&
      answer["error"].is_string()) {
    const std::string message = answer["error"].get<std::string>();
    // The test keeps a name from appearing twice: "load: no scene" from CommandArgs::fail stays as
    // it is, while a bare "no scene" becomes "load: no scene".
    if (!message.starts_with(cmd + ":") && !message.starts_with(cmd + " ")) answer["error"] = cmd + ": " + message;
  }
  return answer;
}

void Driver::runFrames(int n) {
  for (int i = 0; i < n; ++i) {
    // A frameRunner_ takes over the whole step: neither runFrame nor afterFrame_ is called from
    // here when one is set.
    if (frameRunner_) {
      frameRunner_();
      continue;
    }
    engine_.runFrame(dt_);
    if (afterFrame_) afterFrame_(dt_);
  }
}

// done is tested before each frame, so a condition that already holds runs none, and once more at
// the end, so one met by the last frame counts. It can therefore be called again after it has
// returned true and must be repeatable.
bool Driver::runUntil(const std::function<bool()>& done, double limitSeconds, int* framesRun) {
  int frames = 0;
  if (realTime()) {
    const double start = engine_.time().unscaledTime();
    // Real frames vary in length, so the clock sets the limit, and the last frame may carry the
    // time past it.
    while (!done() && engine_.time().unscaledTime() - start < limitSeconds) {
      runFrames(1);
      ++frames;
    }
  } else {
    // A fixed frame time: the limit is a whole count of frames, the same in every run.
    const int maxFrames = static_cast<int>(std::ceil(limitSeconds / dt_ - 1e-9));
    // Taking 1e-9 off before rounding up absorbs division error: a quotient of 4.0000000001 gives
    // 4 frames, not 5, while 4.2 gives 5. A limit of 0 gives no frames, and done alone decides.
    while (!done() && frames < maxFrames) {
      runFrames(1);
      ++frames;
    }
  }
  if (framesRun) *framesRun = frames;
  return done();
}

Json Driver::frameInfo() const {
  return Json{{"frame", engine_.time().frameCount()},
              {"scene", engine_.activeSceneName()},
              {"time", engine_.time().time()},
              {"unscaledTime", engine_.time().unscaledTime()}};
}

Json Driver::cmdFrames(const Json& c) {
  CommandArgs a(c);
  int n = 0;
  if (!a.count("n", n, "a count of frames")) return a.fail();
  // A count of 0 runs nothing and just reports where the game stands.
  runFrames(n);
  return ok(frameInfo());
}

Json Driver::cmdSeconds(const Json& c) {
  CommandArgs a(c);
  double s = 0;
  if (!a.number("s", s, "seconds of real time, from 0 to a day", {}, 0, kMaxWaitSeconds)) return a.fail();
  // The condition never holds, so the limit is what ends the wait; the result is of no interest.
  runUntil([] { return false; }, s, nullptr);
  return ok(frameInfo());
}

Json Driver::cmdWaitFor(const Json& c, bool scene) {
  CommandArgs a(c);
  const char* key = scene ? "scene" : "object";
  std::string name;
  double timeout = 0;
  if (!a.text(key, name, scene ? "a scene name" : "an object name or address") ||
      !a.number("timeout", timeout, "seconds, from 0 to a day", 10.0, 0, kMaxWaitSeconds))
    return a.fail();
  auto met = [&] {
    // The right name is not enough while a load is pending, because the active scene is then about
    // to be replaced.
    if (scene) return engine_.activeSceneName() == name && !engine_.sceneLoadPending();
    // The object is looked up again at each test, since a frame may create or destroy it and a
    // kept pointer could dangle. No error text is asked for: its absence is normal during the
    // wait.
    GameObject* o = resolveObject(name);
    return o && o->activeInHierarchy();
  };
  int frames = 0;
  if (!runUntil(met, timeout, &frames)) {
    Json e = a.fail(std::string(scene ? "scene \"" : "object \"") + name + "\" not there after " +
                    std::to_string(timeout) + " s");
    const Json info = frameInfo();
    // A time-out also reports the frame, scene and times, so the caller can see how far the game
    // got.
    for (auto& [k, v] : info.items()) e[k] = v;
    return e;
  }
  Json info = frameInfo();
  info["waited"] = frames;
  return ok(info);
}

Json Driver::cmdLoad(const Json& c) {
  CommandArgs a(c);
  std::string scene;
  if (!a.text("scene", scene, "a scene name")) return a.fail();
  // A scene is a file of the scenes folder; a name is never a path out of it.
  if (!isPlainAssetName(scene)) return a.fail("\"" + scene + "\" is not a scene name");
  // Looking for the file now puts a wrong name into this answer instead of a later load.
  if (!std::filesystem::exists(engine_.assetPath("scenes/" + scene + ".json")))
    return a.fail("no scene \"" + scene + "\"");
  engine_.loadScene(scene);
  // The scene may not be active yet when this answer goes out; waitScene is the command that waits
  // until it is.
  return ok(Json{{"pending", scene}});
}

GameObject* Driver::resolveObject(const std::string& nameOrPath, std::string* error) const {
  if (nameOrPath.empty()) {
    if (error) *error = "an empty object name";
    return nullptr;
  }
  // A slash makes the text an address. Without one it is a plain name for the engine's own search,
  // so "Ball" and "/Ball" take different routes.
  if (nameOrPath.find('/') == std::string::npos) {
    GameObject* o = engine_.find(nameOrPath);
    if (!o && error) *error = "no active object \"" + nameOrPath + "\"";
    return o;
  }
  // An address may lead into either the active scene or the persistent one, so both are handed
  // over.
  Scene* scenes[] = {&engine_.activeScene(), &engine_.persistentScene()};
  std::string why;
  GameObject* o = findByPath(nameOrPath, scenes, nullptr, &why);
  if (!o && error) *error = why;
  return o;
}

ObjectLookup Driver::lookup() const {
  // The returned function holds this and must not outlive the Driver; the handlers here use it
  // within a single command.
  return [this](const std::string& path, std::string* error) { return resolveObject(path, error); };
}

// A null result has two causes, told apart by error. A bad field leaves error empty and its
// message in a; a failed lookup fills error. That is why callers choose between a.fail() and
// a.fail(error).
GameObject* Driver::objectArg(CommandArgs& a, const char* key, std::string* error) const {
  std::string name;
  if (!a.text(key, name, "an object name or address")) return nullptr;
  return resolveObject(name, error);
}

// Failures are reported as in objectArg, but error is written without a test and must not be null.
Component* Driver::componentArg(CommandArgs& a, GameObject& o, std::string* error) const {
  std::string type;
  if (!a.text("component", type, "a component type")) return nullptr;
  const TypeInfo* t = findType(type);
  if (!t) {
    *error = "unknown component type \"" + type + "\"";
    return nullptr;
  }
  Component* comp = o.getComponent(*t);
  if (!comp) *error = "object \"" + addressOf(o) + "\" has no " + type;
  return comp;
}

Json Driver::describeObject(const GameObject& o) {
  ReferenceSaver saver;
  Json comps = Json::array();
  for (size_t i = 0; i < o.componentCount(); ++i) {
    Component* c = o.component(i);
    const TypeInfo& t = c->typeInfo();
    Json fields = Json::object();
    Json state = Json::object();
    // The state flag sorts each field into one of two objects. "state" is added to the entry only
    // when it has something in it, so readers have to expect it to be absent.
    t.forEachField([&](const FieldInfo& f) { (f.state ? state : fields)[f.name] = f.save(t.self(c), saver); });
    Json entry{{"type", t.name}, {"enabled", c->enabled()}, {"fields", fields}};
    if (!state.empty()) entry["state"] = state;
    comps.push_back(entry);
  }
  Json children = Json::array();
  // Children are given by name alone, so the answer does not grow with the depth of the tree.
  for (size_t i = 0; i < o.childCount(); ++i) children.push_back(o.child(i)->name);
  return Json{{"name", o.name},
              {"path", addressOf(o)},
              {"tag", o.tag},
              {"layer", o.layer},
              {"activeSelf", o.activeSelf()},
              {"activeInHierarchy", o.activeInHierarchy()},
              {"position", vec(o.position())},
              {"localPosition", vec(o.localPosition())},
              {"rotation", vec(o.eulerAngles())},
              {"localRotation", vec(o.localEulerAngles())},
              {"scale", vec(o.localScale())},
              {"parent", o.parent() ? Json(addressOf(*o.parent())) : Json(nullptr)},
              {"children", children},
              {"components", comps}};
}

Json Driver::cmdObject(const Json& c) {
  CommandArgs a(c);
  std::string error;
  // "object" wins when both keys are there; with neither, the error asks for "name".
  GameObject* o = objectArg(a, a.has("object") ? "object" : "name", &error);
  if (!o) return error.empty() ? a.fail() : a.fail(error);
  return ok(Json{{"object", describeObject(*o)}});
}

Json Driver::cmdFind(const Json& c) {
  CommandArgs a(c);
  Json list = Json::array();
  auto entry = [](GameObject* o) {
    return Json{{"name", o->name}, {"path", addressOf(*o)}, {"active", o->activeInHierarchy()}};
  };
  std::string key;
  // The first key present in the order name, tag, component decides, and the others are ignored.
  if (a.has("name")) {
    if (!a.text("name", key, "an object name")) return a.fail();
    engine_.forEachLiveObject([&](GameObject* o) {
      if (o->activeInHierarchy() && o->name == key) list.push_back(entry(o));
    });
  } else if (a.has("tag")) {
    if (!a.text("tag", key, "a tag")) return a.fail();
    for (GameObject* o : engine_.findWithTag(key)) list.push_back(entry(o));
  } else if (a.has("component")) {
    if (!a.text("component", key, "a component type")) return a.fail();
    const TypeInfo* t = findType(key);
    if (!t) return a.fail("unknown component type \"" + key + "\"");
    engine_.forEachLiveObject([&](GameObject* o) {
      // Inactive objects are listed here as well, unlike in the search by name; "active" in the
      // entry tells them apart.
      if (o->getComponent(*t)) list.push_back(entry(o));
    });
  } else {
    return a.fail("expected \"name\", \"tag\" or \"component\"");
  }
  return ok(Json{{"objects", list}});
}

Json Driver::cmdGetSet(const Json& c, bool set) {
  CommandArgs a(c);
  std::string error;
  GameObject* o = objectArg(a, "object", &error);
  if (!o) return error.empty() ? a.fail() : a.fail(error);
  Component* comp = componentArg(a, *o, &error);
  if (!comp) return error.empty() ? a.fail() : a.fail(error);
  std::string fieldName;
  Json value;
  // "value" is read for set alone, so get works without it.
  if (!a.text("field", fieldName, "a field name") || (set && !a.value("value", value, "the new value")))
    return a.fail();
  const TypeInfo& t = comp->typeInfo();
  // enabled is handled ahead of the field table, because it is reached through the component's own
  // enabled and setEnabled. A table field of that name would not be reached.
  if (fieldName == "enabled") {
    if (set) {
      if (!value.is_boolean()) return a.fail("enabled: expected a bool value");
      comp->setEnabled(value.get<bool>());
    }
    return ok(Json{{"value", comp->enabled()}});
  }
  const FieldInfo* f = t.field(fieldName);
  if (!f) return a.fail(t.name + " has no field \"" + fieldName + "\"");
  if (set && !writeField(*comp, *f, value, lookup(), &error)) return a.fail(t.name + "." + fieldName + ": " + error);
  ReferenceSaver saver;
  // The value is read back from the component for set too, so the answer shows what the field
  // holds after the write, not an echo of the request.
  return ok(Json{{"value", f->save(t.self(comp), saver)}});
}

Json Driver::cmdSend(const Json& c) {
  CommandArgs a(c);
  std::string error;
  GameObject* o = objectArg(a, "object", &error);
  if (!o) return error.empty() ? a.fail() : a.fail(error);
  std::string message;
  if (!a.text("message", message, "an operation name")) return a.fail();
  Value arg;
  if (a.has("arg") && !jsonToValue(a.raw("arg"), "", lookup(), arg, error)) return a.fail("arg: " + error);
  const int answered = o->sendMessage(message, arg);
  // A count of 0 is still an ok answer; a caller who needs a receiver has to look at it.
  return ok(Json{{"answered", answered}});
}

Json Driver::cmdCall(const Json& c) {
  CommandArgs a(c);
  std::string error;
  GameObject* o = objectArg(a, "object", &error);
  if (!o) return error.empty() ? a.fail() : a.fail(error);
  Component* comp = componentArg(a, *o, &error);
  if (!comp) return error.empty() ? a.fail() : a.fail(error);
  std::string opName;
  if (!a.text("op", opName, "an operation name")) return a.fail();
  const Json args = a.has("args") ? a.raw("args") : Json::array();
  if (!args.is_array()) return a.fail("expected \"args\": a list");
  const auto forms = comp->typeInfo().opsNamed(opName);
  if (forms.empty()) return a.fail(comp->typeInfo().name + " has no operation \"" + opName + "\"");
  // This message stands if no form has the right number of arguments. A later conversion failure
  // overwrites it, so the answer tells of the form that came closer.
  std::string lastError = "no form of " + opName + " takes " + std::to_string(args.size()) + " argument(s)";
  for (const OpInfo* form : forms) {
    if (form->argTypes.size() != args.size()) continue;
    // Each form gets fresh values, because the same JSON is converted by that form's own argument
    // types.
    std::vector<Value> values(args.size());
    bool converted = true;
    for (size_t i = 0; i < args.size() && converted; ++i) {
      converted = jsonToValue(args[i], form->argTypes[i], lookup(), values[i], error);
      // Messages count from 1: a fault in args[0] reads "argument 1".
      if (!converted) lastError = "argument " + std::to_string(i + 1) + ": " + error;
    }
    if (!converted) continue;
    Value result;
    // The first form that converts and runs gives the answer, so the order of opsNamed matters
    // when several fit. A false from invoke moves on to the next form.
    if (form->invoke(comp->typeInfo().self(comp), values, &result, &lastError))
      return ok(Json{{"result", valueToJson(result)}});
  }
  return a.fail(lastError);
}

Json Driver::cmdPref(const Json& c) {
  CommandArgs a(c);
  // prefs_ may be null, so each of the profile commands tests it before anything else.
  if (!prefs_) return a.fail("no profile is open");
  std::string key;
  if (!a.text("key", key, "a profile key")) return a.fail();
  for (const PrefStore::Entry& e : prefs_->all())
    if (e.key == key) return ok(prefJson(e));
  // An unknown key is answered with a null type and value and not as an error, so a script can
  // test for absence.
  return ok(Json{{"key", key}, {"type", nullptr}, {"value", nullptr}});
}

Json Driver::cmdPrefs(const Json& c) {
  CommandArgs a(c);
  if (!prefs_) return a.fail("no profile is open");
  Json list = Json::array();
  for (const PrefStore::Entry& e : prefs_->all()) list.push_back(prefJson(e));
  return ok(Json{{"prefs", list}});
}

Json Driver::cmdSetPref(const Json& c) {
  CommandArgs a(c);
  if (!prefs_) return a.fail("no profile is open");
  std::string key;
  if (!a.text("key", key, "a profile key")) return a.fail();
  bool saved = false;
  // An integer "int" wins over "string" when both are given; an "int" of another type is passed
  // over and "string" gets its turn.
  if (a.has("int") && a.raw("int").is_number_integer()) {
    const double v = a.raw("int").get<double>();
    // A double holds both 32-bit bounds exactly, so 2147483648 is refused here before get<int>
    // could wrap it.
    if (v < INT32_MIN || v > INT32_MAX) return a.fail("\"int\" must fit in 32 bits");
    saved = prefs_->setInt(key, a.raw("int").get<int>());
  } else if (a.has("string") && a.raw("string").is_string()) {
    saved = prefs_->setString(key, a.raw("string").get<std::string>());
  } else {
    return a.fail("expected \"int\": an integer or \"string\": a text");
  }
  // A store in memory by choice (no profile file) has nowhere to save to; that is no failure.
  if (!saved && !prefs_->path().empty())
    return a.fail("\"" + key + "\" is kept for this run but did not reach " + prefs_->path() + " (" +
                  prefs_->lastSaveError() + ")");
  return ok();
}

Json Driver::cmdTime(const Json&) {
  const Time& t = engine_.time();
  Json j{{"frame", t.frameCount()},
         {"time", t.time()},
         {"unscaledTime", t.unscaledTime()},
         {"timeScale", t.timeScale},
         {"deltaTime", t.deltaTime()}};
  // The hook runs after the standard fields are in place, so it can add to them or replace them.
  if (timeExtras_) timeExtras_(j);
  return ok(j);
}

Json Driver::cmdTimeScale(const Json& c) {
  CommandArgs a(c);
  if (a.has("value")) {
    double scale = 0;
    if (!a.number("value", scale, "a time scale from 0 (paused) to 100; 1 is normal speed", {}, 0, 100))
      return a.fail();
    engine_.time().timeScale = static_cast<float>(scale);
  }
  // The scale is read back from the engine, so a command without "value" serves as a query.
  return ok(Json{{"timeScale", engine_.time().timeScale}});
}

Json Driver::cmdLog(const Json&) {
  Json lines = Json::array();
  for (std::string& l : takeLogLines()) lines.push_back(std::move(l));
  return ok(Json{{"lines", lines}});
}

}  // namespace rb
