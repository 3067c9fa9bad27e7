#include "engine/driver/Driver.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneBuilder.h"
#include "engine/prefs/PrefStore.h"

namespace rb {
namespace {

Json vec(Vec3 v) { return Json::array({v.x, v.y, v.z}); }

class PathSaver final : public FieldSaver {
public:
  Json reference(const Object* target) override { return referenceToJson(target); }
};

// Loads a field value from a command: references resolve at once against the running scenes.
class CommandLoader final : public FieldLoader {
public:
  explicit CommandLoader(const Driver& d) : driver_(d) {}
  void fail(const std::string& path, const std::string& what) override {
    if (error.empty()) error = (path.empty() ? "" : path + ": ") + what;
  }
  void resolveLater(const Json& ref, const std::string& path, const TypeInfo* componentType,
                    std::function<void(Object*)> assign) override {
    GameObject* o = nullptr;
    if (ref.is_object() && ref.contains("prefab") && ref["prefab"].is_string()) {
      std::string err;
      o = engine().prefab(ref["prefab"].get<std::string>(), &err);
      if (!o) return fail(path, err);
    } else if (ref.is_object() && ref.contains("ref") && ref["ref"].is_string()) {
      o = driver_.resolveObject(ref["ref"].get<std::string>());
      if (!o) return fail(path, "no object \"" + ref["ref"].get<std::string>() + "\"");
    } else if (ref.is_string()) {
      o = driver_.resolveObject(ref.get<std::string>());
      if (!o) return fail(path, "no object \"" + ref.get<std::string>() + "\"");
    } else {
      return fail(path, "expected a reference {\"ref\": \"path\"}, a name or null");
    }
    if (!componentType) return assign(o);
    Component* c = o->getComponent(*componentType);
    if (!c) return fail(path, "object \"" + o->name + "\" has no " + componentType->name);
    assign(c);
  }
  std::string error;

private:
  const Driver& driver_;
};

Json valueToJson(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::None: return nullptr;
    case Value::Kind::Bool: return v.toBool();
    case Value::Kind::Int: return v.toInt();
    case Value::Kind::Float: return v.toFloat();
    case Value::Kind::Text: return v.toText();
    case Value::Kind::Vector: return vec(v.toVector());
    case Value::Kind::Object: {
      GameObject* o = v.toObject();
      return o ? Json(o->path()) : Json(nullptr);
    }
  }
  return nullptr;
}

// A command argument as a Value: objects are named {"ref": path}, or by a plain text when the
// operation expects an object.
bool jsonToValue(const Json& j, const std::string& expected, const Driver& d, Value& out, std::string& err) {
  if (expected == "object" || (j.is_object() && j.contains("ref"))) {
    if (j.is_null()) {
      out = Value(static_cast<GameObject*>(nullptr));
      return true;
    }
    const Json& name = j.is_object() && j.contains("ref") ? j["ref"] : j;
    if (!name.is_string()) {
      err = "expected an object name or path";
      return false;
    }
    GameObject* o = d.resolveObject(name.get<std::string>());
    if (!o) {
      err = "no object \"" + name.get<std::string>() + "\"";
      return false;
    }
    out = Value(o);
    return true;
  }
  if (j.is_null()) out = Value();
  else if (j.is_boolean()) out = Value(j.get<bool>());
  else if (j.is_number_integer()) out = Value(j.get<int>());
  else if (j.is_number()) out = Value(j.get<float>());
  else if (j.is_string()) out = Value(j.get<std::string>());
  else if (j.is_array() && (j.size() == 2 || j.size() == 3) &&
           std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number(); }))
    out = Value(Vec3{j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : 0.0f});
  else {
    err = "cannot pass " + j.dump() + " as an argument";
    return false;
  }
  return true;
}

Component* findComponentByName(const GameObject& o, const std::string& type) {
  const TypeInfo* t = findType(type);
  return t ? o.getComponent(*t) : nullptr;
}

}  // namespace

Driver::Driver(Engine& engine, PrefStore* prefs, float frameSeconds)
    : engine_(engine), prefs_(prefs), dt_(frameSeconds) {}

void Driver::addCommand(const std::string& name, Handler handler) { commands_[name] = std::move(handler); }

Json Driver::ok(Json fields) {
  Json out = Json::object();
  out["ok"] = true;
  for (auto& [k, v] : fields.items()) out[k] = v;
  return out;
}

Json Driver::error(const std::string& message) { return Json{{"ok", false}, {"error", message}}; }

std::string Driver::handleLine(const std::string& line) {
  const Json command = Json::parse(line, nullptr, false);
  if (command.is_discarded()) return error("not a JSON line").dump();
  return handle(command).dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json Driver::handle(const Json& c) {
  if (!c.is_object() || !c.contains("cmd") || !c["cmd"].is_string())
    return error("expected {\"cmd\": \"name\", ...}");
  const std::string cmd = c["cmd"].get<std::string>();
  try {
    if (cmd == "frames") return cmdFrames(c);
    if (cmd == "seconds") return cmdSeconds(c);
    if (cmd == "waitFor") return cmdWaitFor(c, false);
    if (cmd == "waitScene") return cmdWaitFor(c, true);
    if (cmd == "load") return cmdLoad(c);
    if (cmd == "object") return cmdObject(c);
    if (cmd == "find") return cmdFind(c);
    if (cmd == "get") return cmdGetSet(c, false);
    if (cmd == "set") return cmdGetSet(c, true);
    if (cmd == "send") return cmdSend(c);
    if (cmd == "call") return cmdCall(c);
    if (cmd == "pref") return cmdPref(c);
    if (cmd == "prefs") return cmdPrefs(c);
    if (cmd == "setPref") return cmdSetPref(c);
    if (cmd == "time") return cmdTime(c);
    if (cmd == "log") return cmdLog(c);
    if (cmd == "quit") {
      quit_ = true;
      return ok();
    }
    if (auto it = commands_.find(cmd); it != commands_.end()) return it->second(c);
  } catch (const Json::exception& e) {
    // A field of the wrong JSON type in the command.
    return error(std::string("bad command: ") + e.what());
  }
  return error("unknown command \"" + cmd + "\"");
}

void Driver::runFrames(int n) {
  for (int i = 0; i < n; ++i) {
    engine_.runFrame(dt_);
    if (afterFrame_) afterFrame_(dt_);
  }
}

Json Driver::frameInfo() const {
  return Json{{"frame", engine_.time().frameCount()},
              {"scene", engine_.activeSceneName()},
              {"time", engine_.time().time()},
              {"unscaledTime", engine_.time().unscaledTime()}};
}

Json Driver::cmdFrames(const Json& c) {
  if (!c.contains("n") || !c["n"].is_number_integer() || c["n"].get<int>() < 0)
    return error("frames: expected \"n\": a count of frames");
  runFrames(c["n"].get<int>());
  return ok(frameInfo());
}

Json Driver::cmdSeconds(const Json& c) {
  if (!c.contains("s") || !c["s"].is_number() || c["s"].get<double>() < 0)
    return error("seconds: expected \"s\": seconds of real time");
  const int n = static_cast<int>(std::ceil(c["s"].get<double>() / dt_ - 1e-9));
  runFrames(n);
  return ok(frameInfo());
}

Json Driver::cmdWaitFor(const Json& c, bool scene) {
  const char* key = scene ? "scene" : "object";
  if (!c.contains(key) || !c[key].is_string()) return error(std::string("expected \"") + key + "\": a name");
  const std::string name = c[key].get<std::string>();
  const double timeout = c.value("timeout", 10.0);
  const int maxFrames = static_cast<int>(std::ceil(timeout / dt_));
  auto met = [&] { return scene ? engine_.activeSceneName() == name && !engine_.sceneLoadPending()
                                : engine_.find(name) != nullptr; };
  int frames = 0;
  while (!met() && frames < maxFrames) {
    runFrames(1);
    ++frames;
  }
  if (!met()) {
    Json e = error(std::string(scene ? "scene \"" : "object \"") + name + "\" not there after " +
                   std::to_string(timeout) + " s");
    const Json info = frameInfo();
    for (auto& [k, v] : info.items()) e[k] = v;
    return e;
  }
  Json info = frameInfo();
  info["waited"] = frames;
  return ok(info);
}

Json Driver::cmdLoad(const Json& c) {
  if (!c.contains("scene") || !c["scene"].is_string()) return error("load: expected \"scene\": a name");
  engine_.loadScene(c["scene"].get<std::string>());
  return ok(Json{{"pending", c["scene"]}});
}

GameObject* Driver::resolveObject(const std::string& nameOrPath) const {
  if (nameOrPath.empty()) return nullptr;
  if (nameOrPath.find('/') == std::string::npos) return engine_.find(nameOrPath);
  std::string_view path = nameOrPath;
  if (path.front() == '/') path.remove_prefix(1);
  const size_t slash = path.find('/');
  GameObject* found = nullptr;
  for (Scene* s : {&engine_.activeScene(), &engine_.persistentScene()}) {
    for (size_t i = 0; i < s->rootCount() && !found; ++i) {
      GameObject* r = s->root(i);
      if (r->name != path.substr(0, slash)) continue;
      found = slash == std::string_view::npos ? r : r->findChild(path.substr(slash + 1));
    }
  }
  return found;
}

Json Driver::describeObject(const GameObject& o) {
  PathSaver saver;
  Json comps = Json::array();
  for (size_t i = 0; i < o.componentCount(); ++i) {
    Component* c = o.component(i);
    const TypeInfo& t = c->typeInfo();
    Json fields = Json::object();
    t.forEachField([&](const FieldInfo& f) { fields[f.name] = f.save(t.self(c), saver); });
    comps.push_back(Json{{"type", t.name}, {"enabled", c->enabled()}, {"fields", fields}});
  }
  Json children = Json::array();
  for (size_t i = 0; i < o.childCount(); ++i) children.push_back(o.child(i)->name);
  return Json{{"name", o.name},
              {"path", o.path()},
              {"tag", o.tag},
              {"layer", o.layer},
              {"activeSelf", o.activeSelf()},
              {"activeInHierarchy", o.activeInHierarchy()},
              {"position", vec(o.position())},
              {"localPosition", vec(o.localPosition())},
              {"rotation", vec(o.eulerAngles())},
              {"localRotation", vec(o.localEulerAngles())},
              {"scale", vec(o.localScale())},
              {"parent", o.parent() ? Json(o.parent()->path()) : Json(nullptr)},
              {"children", children},
              {"components", comps}};
}

Json Driver::cmdObject(const Json& c) {
  if (!c.contains("name") || !c["name"].is_string()) return error("object: expected \"name\"");
  GameObject* o = resolveObject(c["name"].get<std::string>());
  if (!o) return error("no active object \"" + c["name"].get<std::string>() + "\"");
  return ok(Json{{"object", describeObject(*o)}});
}

Json Driver::cmdFind(const Json& c) {
  Json list = Json::array();
  auto entry = [](GameObject* o) {
    return Json{{"name", o->name}, {"path", o->path()}, {"active", o->activeInHierarchy()}};
  };
  if (c.contains("name") && c["name"].is_string()) {
    const std::string name = c["name"].get<std::string>();
    engine_.forEachLiveObject([&](GameObject* o) {
      if (o->activeInHierarchy() && o->name == name) list.push_back(entry(o));
    });
  } else if (c.contains("tag") && c["tag"].is_string()) {
    for (GameObject* o : engine_.findWithTag(c["tag"].get<std::string>())) list.push_back(entry(o));
  } else if (c.contains("component") && c["component"].is_string()) {
    const TypeInfo* t = findType(c["component"].get<std::string>());
    if (!t) return error("unknown component type \"" + c["component"].get<std::string>() + "\"");
    engine_.forEachLiveObject([&](GameObject* o) {
      if (o->getComponent(*t)) list.push_back(entry(o));
    });
  } else {
    return error("find: expected \"name\", \"tag\" or \"component\"");
  }
  return ok(Json{{"objects", list}});
}

Json Driver::cmdGetSet(const Json& c, bool set) {
  for (const char* k : {"object", "component", "field"})
    if (!c.contains(k) || !c[k].is_string()) return error(std::string("expected \"") + k + "\"");
  GameObject* o = resolveObject(c["object"].get<std::string>());
  if (!o) return error("no object \"" + c["object"].get<std::string>() + "\"");
  Component* comp = findComponentByName(*o, c["component"].get<std::string>());
  if (!comp) return error("object \"" + o->name + "\" has no " + c["component"].get<std::string>());
  const TypeInfo& t = comp->typeInfo();
  const std::string fieldName = c["field"].get<std::string>();
  PathSaver saver;
  if (fieldName == "enabled") {
    if (set) {
      if (!c.contains("value") || !c["value"].is_boolean()) return error("enabled: expected a bool value");
      comp->setEnabled(c["value"].get<bool>());
    }
    return ok(Json{{"value", comp->enabled()}});
  }
  const FieldInfo* f = t.field(fieldName);
  if (!f) return error(t.name + " has no field \"" + fieldName + "\"");
  if (set) {
    if (!c.contains("value")) return error("set: expected \"value\"");
    CommandLoader loader(*this);
    f->load(t.self(comp), c["value"], "", loader);
    if (!loader.error.empty()) return error(t.name + "." + fieldName + ": " + loader.error);
  }
  return ok(Json{{"value", f->save(t.self(comp), saver)}});
}

Json Driver::cmdSend(const Json& c) {
  if (!c.contains("object") || !c["object"].is_string() || !c.contains("message") || !c["message"].is_string())
    return error("send: expected \"object\" and \"message\"");
  GameObject* o = resolveObject(c["object"].get<std::string>());
  if (!o) return error("no object \"" + c["object"].get<std::string>() + "\"");
  Value arg;
  std::string err;
  if (c.contains("arg") && !jsonToValue(c["arg"], "", *this, arg, err)) return error(err);
  const int answered = o->sendMessage(c["message"].get<std::string>(), arg);
  return ok(Json{{"answered", answered}});
}

Json Driver::cmdCall(const Json& c) {
  for (const char* k : {"object", "component", "op"})
    if (!c.contains(k) || !c[k].is_string()) return error(std::string("call: expected \"") + k + "\"");
  GameObject* o = resolveObject(c["object"].get<std::string>());
  if (!o) return error("no object \"" + c["object"].get<std::string>() + "\"");
  Component* comp = findComponentByName(*o, c["component"].get<std::string>());
  if (!comp) return error("object \"" + o->name + "\" has no " + c["component"].get<std::string>());
  const Json args = c.value("args", Json::array());
  if (!args.is_array()) return error("call: \"args\" must be a list");
  const std::string opName = c["op"].get<std::string>();
  const auto forms = comp->typeInfo().opsNamed(opName);
  if (forms.empty()) return error(comp->typeInfo().name + " has no operation \"" + opName + "\"");
  std::string lastError = "no form of " + opName + " takes " + std::to_string(args.size()) + " argument(s)";
  for (const OpInfo* form : forms) {
    if (form->argTypes.size() != args.size()) continue;
    std::vector<Value> values(args.size());
    bool converted = true;
    for (size_t i = 0; i < args.size() && converted; ++i)
      converted = jsonToValue(args[i], form->argTypes[i], *this, values[i], lastError);
    if (!converted) continue;
    Value result;
    if (form->invoke(comp->typeInfo().self(comp), values, &result, &lastError))
      return ok(Json{{"result", valueToJson(result)}});
  }
  return error(lastError);
}

Json Driver::cmdPref(const Json& c) {
  if (!prefs_) return error("no profile is open");
  if (!c.contains("key") || !c["key"].is_string()) return error("pref: expected \"key\"");
  const std::string key = c["key"].get<std::string>();
  for (const PrefStore::Entry& e : prefs_->all())
    if (e.key == key)
      return ok(Json{{"key", key}, {"type", e.isInt ? "int" : "string"},
                     {"value", e.isInt ? Json(e.intValue) : Json(e.text)}});
  return ok(Json{{"key", key}, {"type", nullptr}, {"value", nullptr}});
}

Json Driver::cmdPrefs(const Json&) {
  if (!prefs_) return error("no profile is open");
  Json list = Json::array();
  for (const PrefStore::Entry& e : prefs_->all())
    list.push_back(Json{{"key", e.key}, {"type", e.isInt ? "int" : "string"},
                        {"value", e.isInt ? Json(e.intValue) : Json(e.text)}});
  return ok(Json{{"prefs", list}});
}

Json Driver::cmdSetPref(const Json& c) {
  if (!prefs_) return error("no profile is open");
  if (!c.contains("key") || !c["key"].is_string()) return error("setPref: expected \"key\"");
  const std::string key = c["key"].get<std::string>();
  if (c.contains("int") && c["int"].is_number_integer()) {
    const int64_t v = c["int"].get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return error("setPref: \"int\" must fit in 32 bits");
    prefs_->setInt(key, static_cast<int>(v));
  } else if (c.contains("string") && c["string"].is_string()) {
    prefs_->setString(key, c["string"].get<std::string>());
  } else {
    return error("setPref: expected \"int\": integer or \"string\": text");
  }
  return ok();
}

Json Driver::cmdTime(const Json&) {
  const Time& t = engine_.time();
  Json j{{"frame", t.frameCount()},
         {"time", t.time()},
         {"unscaledTime", t.unscaledTime()},
         {"timeScale", t.timeScale},
         {"deltaTime", t.deltaTime()}};
  if (timeExtras_) timeExtras_(j);
  return ok(j);
}

Json Driver::cmdLog(const Json&) {
  Json lines = Json::array();
  for (std::string& l : takeLogLines()) lines.push_back(std::move(l));
  return ok(Json{{"lines", lines}});
}

}  // namespace rb
