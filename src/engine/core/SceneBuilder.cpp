/*
 * Turns scene and prefab JSON into object trees in two phases, and deep-copies existing trees. The
 * first phase creates objects and components and loads their fields, while references between
 * objects are queued in deferred_ with the file and base they were written under. The second
 * phase, resolveAll, runs once the whole tree exists and nothing has failed, so a reference may
 * point at something later in the file. Problems do not stop a build: fail collects them in
 * errors_, and finish turns them into one text and the result. file_, base_ and prefabStack_
 * describe the document being read at the moment, so code that enters a prefab must restore them
 * on the way out. Parsed prefab files are shared through the engine's PrefabJsonCache.
 */
#include "engine/core/SceneBuilder.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <optional>
#include <thread>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/FileRead.h"
#include "engine/core/JsonText.h"
#include "engine/core/ObjectPath.h"
#include "engine/core/Scene.h"

namespace rb {
namespace {
constexpr size_t kMaxErrors = 20;
// Prefab files parsed at once: a few threads are enough for a catalogue's worth.
constexpr unsigned kMaxPrefetchThreads = 4;

// Serves two checks: applyObjectKeys rejects keys that are not listed, and applyOverrides uses it
// to tell object keys from component type names. A new key needs an entry here as well as a branch
// in applyObjectKeys, or it is accepted and does nothing.
const char* kObjectKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                             "components", "children", "prefab", "overrides"};
}  // namespace

const Json* PrefabJsonCache::find(const std::string& file) const {
  const auto it = docs_.find(file);
  return it == docs_.end() ? nullptr : &it->second;
}

// The returned pointer stays valid while other files are added, because unordered_map does not
// move its elements when it grows. Builds rely on this: an outer prefab's document is still being
// walked when a nested one is added. Adding the same path again would replace the document in
// place under such a walk.
const Json* PrefabJsonCache::add(const std::string& file, Json doc) { return &(docs_[file] = std::move(doc)); }

void PrefabJsonCache::prefetch(const std::vector<std::string>& files) {
  std::vector<std::string> todo;
  // A file named twice is queued once, so no two threads parse the same one.
  for (const std::string& f : files)
    if (!docs_.count(f) && std::find(todo.begin(), todo.end(), f) == todo.end()) todo.push_back(f);
  if (todo.size() < 2) return;  // one file is read where it is needed
  // One slot per file, filled by whichever thread takes that index. As no two threads share a
  // slot, no lock is needed, and an empty slot marks a file that failed.
  std::vector<std::optional<Json>> parsed(todo.size());
  std::atomic<size_t> next{0};
  const auto work = [&] {
    // The atomic counter hands each index to exactly one thread, so a thread that drew a small
    // file simply takes the next one.
    for (size_t i = next++; i < todo.size(); i = next++) {
      std::string text;
      Json doc;
      if (readDataFile(todo[i], text, nullptr) && parseDataJson(text, doc, nullptr) && doc.is_object())
        parsed[i] = std::move(doc);
    }
  };
  // hardware_concurrency may return 0 when the count is unknown. Without the floor of 1, cores - 1
  // would wrap to a huge unsigned number and no longer limit anything.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // The calling thread works too, so helpers is one less than the threads wanted. With 3 files and
  // 8 cores this is min(2, 3, 7) = 2 helpers, three threads in all; on one core it is 0 and the
  // caller parses everything.
  const size_t helpers = std::min<size_t>({todo.size() - 1, kMaxPrefetchThreads - 1, cores - 1});
  std::vector<std::thread> pool;
  for (size_t i = 0; i < helpers; ++i) pool.emplace_back(work);
  work();
  // The threads use this function's locals by reference, so they must end before it goes on. Only
  // after the join is docs_ changed, from this thread alone.
  for (std::thread& t : pool) t.join();
  for (size_t i = 0; i < todo.size(); ++i)
    if (parsed[i]) docs_[todo[i]] = std::move(*parsed[i]);
}

SceneBuilder::SceneBuilder(Engine& engine, Scene& scene) : engine_(engine), scene_(scene) {}

void SceneBuilder::fail(const std::string& path, const std::string& what) {
  // Dropping errors past the limit does not change the outcome, since success is judged by errors_
  // being empty. An empty path means the document's root and is shown as "/".
  if (errors_.size() < kMaxErrors) errors_.push_back(file_ + ": " + (path.empty() ? "/" : path) + ": " + what);
}

void SceneBuilder::resolveLater(const Json& ref, const std::string& path, const TypeInfo* componentType,
                                std::function<void(Object*)> assign) {
  if (!isReferenceShape(ref)) {
    fail(path, "expected a reference {\"ref\": \"path\"} or {\"prefab\": \"name\"} or null, got " +
                   detail::describeJson(ref));
    return;
  }
  // file_ and base_ are stored with the reference because both will have moved on by the time it
  // is resolved.
  deferred_.push_back({ref, file_, path, componentType, base_, std::move(assign)});
}

// The new object is owned by its parent's children_, or by the scene's roots_ when parent is null;
// callers get a plain pointer that must not be deleted. It is linked before any keys are applied,
// so a node that fails later still belongs to the tree.
GameObject* SceneBuilder::newObject(GameObject* parent) {
  std::unique_ptr<GameObject> o(new GameObject());
  GameObject* raw = o.get();
  raw->scene_ = &scene_;
  raw->parent_ = parent;
  (parent ? parent->children_ : scene_.roots_).push_back(std::move(o));
  return raw;
}

bool SceneBuilder::buildScene(const std::string& file, const std::string& text, std::string* error) {
  file_ = file;
  Json doc;
  std::string why;
  if (!parseDataJson(text, doc, &why)) {
    fail("", "not valid JSON: " + why);
    return finish(error);
  }
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    fail("", "expected an object with a list \"objects\"");
    return finish(error);
  }
  // An unknown key is recorded but the build goes on, so one load reports as many problems as it
  // can.
  for (const auto& [key, value] : doc.items())
    if (key != "objects") fail("/" + key, "unknown scene key \"" + key + "\"");
  prefetchNamedPrefabs(doc);
  const Json& objects = doc["objects"];
  for (size_t i = 0; i < objects.size(); ++i) buildNode(objects[i], nullptr, "/objects/" + std::to_string(i));
  // Skipped after any error: references into parts that were not built would only add misleading
  // follow-up errors.
  if (errors_.empty()) resolveAll();
  return finish(error);
}

GameObject* SceneBuilder::buildPrefabAsset(const std::string& name, const std::string& path, std::string* error) {
  file_ = path;
  const Json* doc = prefabJson(name, "");
  if (!doc) {
    finish(error);
    return nullptr;
  }
  // On the stack while the tree is built, so an instance of this prefab inside itself is refused
  // by buildPrefabInstance.
  prefabStack_.push_back(name);
  base_ = nullptr;
  GameObject* root = newObject(nullptr);
  // References met from here on are relative to the template's own root, not to the scene's roots.
  base_ = root;
  applyObjectKeys(root, *doc, "", true);
  if (root->name.empty()) root->name = name;
  prefabStack_.pop_back();
  // Registered before references resolve, so a prefab may name itself as a template.
  if (errors_.empty()) {
    engine_.prefabs_[name] = root;
    resolveAll();
  }
  if (!finish(error)) {
    // Reached both for errors while building and for references that did not resolve. The store
    // entry goes before the object, so the name no longer leads to an erased template.
    engine_.prefabs_.erase(name);
    engine_.eraseObject(root);
    return nullptr;
  }
  return root;
}

bool SceneBuilder::finish(std::string* error) {
  if (errors_.empty()) return true;
  std::string all;
  for (const std::string& e : errors_) all += (all.empty() ? "" : "\n") + e;
  if (error) *error = all;
  return false;
}

// Returns null when the node could not be built; the reason is already recorded and the caller
// carries on with the siblings. The prefab test comes before the name test because an instance may
// omit its name and take the prefab's.
GameObject* SceneBuilder::buildNode(const Json& node, GameObject* parent, const std::string& path) {
  if (!node.is_object()) {
    fail(path, "expected an object, got " + detail::describeJson(node));
    return nullptr;
  }
  if (node.contains("prefab")) return buildPrefabInstance(node, parent, path);
  if (!node.contains("name") || !node["name"].is_string()) {
    fail(path + "/name", "expected the object's name as a text");
    return nullptr;
  }
  if (node.contains("overrides")) fail(path + "/overrides", "\"overrides\" belongs to prefab instances only");
  GameObject* o = newObject(parent);
  applyObjectKeys(o, node, path, true);
  return o;
}

// Sets just the keys present in node, so applying a second node on top of an earlier one overrides
// value by value. That is how an instance changes its prefab. With allowStructure false,
// components and children are refused.
void SceneBuilder::applyObjectKeys(GameObject* o, const Json& node, const std::string& path, bool allowStructure) {
  for (const auto& [key, value] : node.items()) {
    const std::string p = path + "/" + key;
    if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key) == std::end(kObjectKeys)) {
      fail(p, "unknown object key \"" + key + "\"");
      continue;
    }
    if (key == "name" || key == "tag") {
      if (!value.is_string()) fail(p, "expected a text, got " + detail::describeJson(value));
      else (key == "name" ? o->name : o->tag) = value.get<std::string>();
    } else if (key == "layer") {
      // Compared as a double: a huge number must not wrap into 0..31 first.
      if (!value.is_number_integer() || value.get<double>() < 0 || value.get<double>() > 31)
        fail(p, "expected a layer number 0..31, got " + (value.is_number() ? value.dump() : detail::describeJson(value)));
      else o->layer = value.get<int>();
    } else if (key == "active") {
      if (!value.is_boolean()) fail(p, "expected a bool, got " + detail::describeJson(value));
      else o->activeSelf_ = value.get<bool>();
    } else if (key == "position") {
      Vec3 v;
      FieldTraits<Vec3>::load(v, value, p, *this);
      o->localPosition_ = v;
    } else if (key == "rotation") {
      Quat q;
      FieldTraits<Quat>::load(q, value, p, *this);
      o->localRotation_ = q;
    } else if (key == "scale") {
      // Tested before the plain number case, so a value that does not fit a float is reported
      // instead of being stored as a scale.
      if (value.is_number() && !detail::finiteFloat(value)) {
        fail(p, "expected a finite number, got " + value.dump());
      } else if (value.is_number()) {
        // A single number scales all axes alike: 2 becomes (2, 2, 2).
        const float s = value.get<float>();
        o->localScale_ = {s, s, s};
      } else {
        Vec3 v{1, 1, 1};
        float f[3] = {1, 1, 1};
        // Two values leave z at 1, so [2, 3] becomes (2, 3, 1). A zero there would flatten the
        // object.
        if (detail::readFloats(value, f, 2, 3)) v = {f[0], f[1], value.size() == 3 ? f[2] : 1.0f};
        else fail(p, "expected a number or [x, y, z], got " + detail::describeJson(value));
        o->localScale_ = v;
      }
    } else if (key == "components") {
      if (!allowStructure) fail(p, "components of a prefab's parts are changed by type: {\"Type\": {fields}}");
      else addComponents(o, value, p);
    } else if (key == "children") {
      if (!allowStructure || !value.is_array()) {
        fail(p, "expected a list of objects");
        continue;
      }
      for (size_t i = 0; i < value.size(); ++i) buildNode(value[i], o, p + "/" + std::to_string(i));
    }
    // "prefab" and "overrides" are handled by buildPrefabInstance.
  }
}

// Appends to the components the object already has, which lets an instance or an override add to
// what the prefab brought. A bad entry is reported and skipped, and the rest are still added.
void SceneBuilder::addComponents(GameObject* o, const Json& list, const std::string& path) {
  if (!list.is_array()) {
    fail(path, "expected a list of components");
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& c = list[i];
    const std::string p = path + "/" + std::to_string(i);
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      fail(p, "expected a component {\"type\": \"Name\", fields...}");
      continue;
    }
    const std::string typeName = c["type"].get<std::string>();
    const TypeInfo* type = findType(typeName);
    if (!type || !type->create) {
      fail(p + "/type", "unknown component type \"" + typeName + "\"");
      continue;
    }
    std::unique_ptr<Component> comp = type->create();
    // The owner is set before the fields are loaded, so the component is already attached when its
    // loaders run.
    comp->object_ = o;
    Component* raw = comp.get();
    o->components_.push_back(std::move(comp));
    loadFields(raw, c, p, true);
  }
}

// Fields that are not named keep their current value: the initial one for a new component, the
// prefab's one for an override. skipType is true where the type name sits among the fields as
// "type", and false where the type was the key outside them.
void SceneBuilder::loadFields(Component* c, const Json& fields, const std::string& path, bool skipType) {
  if (!fields.is_object()) {
    fail(path, "expected an object of fields, got " + detail::describeJson(fields));
    return;
  }
  const TypeInfo& type = c->typeInfo();
  for (const auto& [key, value] : fields.items()) {
    if (skipType && key == "type") continue;
    const std::string p = path + "/" + key;
    // Handled ahead of the field lookup because it lives in the component base, not among the
    // type's own fields.
    if (key == "enabled") {
      if (value.is_boolean()) c->enabled_ = value.get<bool>();
      else fail(p, "expected a bool, got " + detail::describeJson(value));
      continue;
    }
    const FieldInfo* f = type.field(key);
    if (!f) {
      fail(p, "unknown field \"" + key + "\" of " + type.name);
      continue;
    }
    if (f->state) {
      fail(p, "\"" + key + "\" of " + type.name + " is run-time state, not scene data");
      continue;
    }
    // The builder passes itself as the FieldLoader, so a field reports through fail and queues its
    // references through resolveLater.
    f->load(type.self(c), value, p, *this);
  }
}

// Returns a document owned by the cache, or null after recording why at path. The name is checked
// before it becomes part of a file path.
const Json* SceneBuilder::prefabJson(const std::string& name, const std::string& path) {
  if (!isPlainAssetName(name)) {
    fail(path, "prefab name \"" + name + "\" is not a plain name");
    return nullptr;
  }
  const std::string file = engine_.assetPath("prefabs/" + name + ".json");
  if (const Json* cached = engine_.prefabJson_->find(file)) return cached;
  std::string text;
  std::string why;
  if (!readDataFile(file, text, &why)) {
    fail(path, "prefab \"" + name + "\" not found (" + file + ": " + why + ")");
    return nullptr;
  }
  Json doc;
  if (!parseDataJson(text, doc, &why)) {
    fail(path, "prefab \"" + name + "\": " + file + ": not valid JSON: " + why);
    return nullptr;
  }
  if (!doc.is_object()) {
    fail(path, "prefab \"" + name + "\": " + file + " is not a JSON object");
    return nullptr;
  }
  return engine_.prefabJson_->add(file, std::move(doc));
}

GameObject* SceneBuilder::buildPrefabInstance(const Json& node, GameObject* parent, const std::string& path) {
  if (!node["prefab"].is_string()) {
    fail(path + "/prefab", "expected a prefab name");
    return nullptr;
  }
  const std::string name = node["prefab"].get<std::string>();
  // Catches indirect loops too: if A holds B and B holds A, the stack is A, B when A is met again.
  // Without this the build would recurse without end.
  if (std::find(prefabStack_.begin(), prefabStack_.end(), name) != prefabStack_.end()) {
    fail(path + "/prefab", "prefab \"" + name + "\" contains itself");
    return nullptr;
  }
  const Json* doc = prefabJson(name, path + "/prefab");
  if (!doc) return nullptr;

  // The prefab's own references are relative to the instance root and its own file.
  const std::string outerFile = file_;
  GameObject* outerBase = base_;
  file_ = engine_.assetPath("prefabs/" + name + ".json");
  prefabStack_.push_back(name);
  GameObject* root = newObject(parent);
  base_ = root;
  applyObjectKeys(root, *doc, "", true);
  // Filled in before the instance's own keys are applied, so a "name" on the instance still wins.
  if (root->name.empty()) root->name = name;
  // Restored before the instance's own keys are read: those were written in the outer document, so
  // their errors name the outer file and their references start from the outer base. A child added
  // there may also use this same prefab again without counting as a loop.
  prefabStack_.pop_back();
  file_ = outerFile;
  base_ = outerBase;

  // The instance's own keys: transform and flags override, components and children add.
  Json own = node;
  own.erase("prefab");
  Json overrides = own.contains("overrides") ? own["overrides"] : Json();
  own.erase("overrides");
  applyObjectKeys(root, own, path, true);
  // Last, so that overrides can also reach children the instance has just added.
  if (!overrides.is_null()) applyOverrides(root, overrides, path + "/overrides");
  return root;
}

void SceneBuilder::applyOverrides(GameObject* root, const Json& overrides, const std::string& path) {
  if (!overrides.is_object()) {
    fail(path, "expected {\"part/path\": {changes}}");
    return;
  }
  for (const auto& [partPath, changes] : overrides.items()) {
    const std::string p = path + "/" + partPath;
    GameObject* part = findBelow(*root, partPath);
    if (!part) {
      fail(p, "the prefab has no part \"" + partPath + "\"");
      continue;
    }
    if (!changes.is_object()) {
      fail(p, "expected an object of changes");
      continue;
    }
    // Plain object keys are gathered and applied together after the loop, with structure changes
    // off. Components and children go one at a time through the call that allows them.
    Json objectKeys = Json::object();
    for (const auto& [key, value] : changes.items()) {
      if (key == "components" || key == "children") {
        // New components and children are added to the part.
        Json add = Json::object();
        add[key] = value;
        applyObjectKeys(part, add, p, true);
      } else if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key) != std::end(kObjectKeys)) {
        objectKeys[key] = value;
      } else if (const TypeInfo* type = findType(key)) {
        Component* c = part->getComponent(*type);
        if (!c) fail(p + "/" + key, "the part has no " + key + " component");
        else loadFields(c, value, p + "/" + key, false);
      } else {
        fail(p + "/" + key, "unknown object key or component type \"" + key + "\"");
      }
    }
    applyObjectKeys(part, objectKeys, p, false);
  }
}

GameObject* SceneBuilder::resolvePath(const std::string& refPath, GameObject* base, std::string* error) const {
  // Inside a prefab the search stays below its root, so two instances of one prefab each find
  // their own parts. Without a base it starts from the roots of this scene.
  if (base) return findBelow(*base, refPath, nullptr, error);
  Scene* scenes[] = {&scene_};
  return findByPath(refPath, scenes, nullptr, error);
}

namespace {
// Every prefab file a document names ({"prefab": "Name"} as an instance or a reference), once.
void collectPrefabFiles(const Engine& engine, const Json& j, std::vector<std::string>& files) {
  if (j.is_object()) {
    // Matches by shape alone, wherever the key appears. A wrong match costs no more than a
    // needless read, because prefetch ignores files that fail.
    if (const auto it = j.find("prefab"); it != j.end() && it->is_string()) {
      const std::string name = it->get<std::string>();
      const std::string file = engine.assetPath("prefabs/" + name + ".json");
      if (isPlainAssetName(name) && std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
    }
    for (const auto& [key, value] : j.items())
      if (value.is_structured()) collectPrefabFiles(engine, value, files);
  } else if (j.is_array()) {
    for (const Json& e : j)
      if (e.is_structured()) collectPrefabFiles(engine, e, files);
  }
}
// Prefabs inside prefabs (a fighter's weapon) are a few levels deep at most.
constexpr int kPrefetchRounds = 4;
}  // namespace

// The prefab files a scene names, and those they name in turn, are read and parsed together on
// a few threads before the scene is built, instead of one by one as the build meets them.
void SceneBuilder::prefetchNamedPrefabs(const Json& doc) {
  std::vector<std::string> seen;
  collectPrefabFiles(engine_, doc, seen);
  std::vector<std::string> round = seen;
  // Each round parses the files found by the one before: if a scene names A and A names B, B comes
  // in round two. Whatever is not parsed here, including anything nested deeper than the limit, is
  // read by prefabJson when the build needs it.
  for (int i = 0; i < kPrefetchRounds && !round.empty(); ++i) {
    engine_.prefabJson_->prefetch(round);
    std::vector<std::string> named;
    for (const std::string& f : round)
      if (const Json* parsed = engine_.prefabJson_->find(f)) collectPrefabFiles(engine_, *parsed, named);
    round.clear();
    for (const std::string& f : named)
      if (std::find(seen.begin(), seen.end(), f) == seen.end()) {
        seen.push_back(f);
        round.push_back(f);
      }
  }
}

// The templates a scene names ({"prefab": "Name"}: a catalogue's weapons) are built one by one
// as their references resolve; their files are read and parsed together first.
void SceneBuilder::prefetchReferencedPrefabs(const std::vector<Deferred>& list) {
  std::vector<std::string> files;
  for (const Deferred& d : list) {
    if (!d.ref.is_object() || !d.ref.contains("prefab") || !d.ref["prefab"].is_string()) continue;
    const std::string name = d.ref["prefab"].get<std::string>();
    // Templates already in the store need no file. Repeated names are harmless, as prefetch drops
    // them.
    if (isPlainAssetName(name) && !engine_.prefabs_.count(name)) files.push_back(engine_.assetPath("prefabs/" + name + ".json"));
  }
  engine_.prefabJson_->prefetch(files);
}

bool SceneBuilder::resolveAll() {
  std::vector<Deferred> list;
  // Moved out first, so the loop walks a list that a later resolveLater call cannot grow or
  // reallocate.
  list.swap(deferred_);
  prefetchReferencedPrefabs(list);
  for (Deferred& d : list) {
    file_ = d.file;
    GameObject* base = d.base;
    const ObjectLookup lookup = [this, base](const std::string& path, std::string* error) -> GameObject* {
      std::vector<PathStep> steps;
      std::string bad;
      // With a base, an empty path or "." means the base itself and skips the syntax check. Other
      // paths are parsed first so that a malformed one gets its own message, distinct from a
      // well-formed path that finds nothing.
      if (!(base && (path.empty() || path == ".")) && !parsePath(path, steps, &bad)) {
        if (error) *error = "reference \"" + path + "\": " + bad;
        return nullptr;
      }
      GameObject* o = resolvePath(path, base, nullptr);
      if (!o && error) *error = "reference \"" + path + "\" resolves to no object";
      return o;
    };
    std::string error;
    bool badComponent = false;
    Object* target = resolveReference(d.ref, d.componentType, lookup, ReferenceForms{}, &error, &badComponent);
    if (!target) {
      // When the component part of the reference is at fault, the error points at that key rather
      // than at the whole reference.
      fail(badComponent ? d.path + "/component" : d.path, error);
      continue;
    }
    d.assign(target);
  }
  return errors_.empty();
}

// ---------------------------------------------------------------- copying

GameObject* SceneBuilder::cloneTree(const GameObject* original, GameObject* parent) {
  // Maps each original object and component to its copy. Fields are remapped only after the whole
  // tree is copied, because a field may refer to a node that is copied later.
  RemapTable map;
  std::vector<Component*> copies;
  // A std::function rather than a plain lambda, so that it can call itself for the children.
  std::function<GameObject*(const GameObject*, GameObject*)> copyNode = [&](const GameObject* src,
                                                                           GameObject* into) {
    GameObject* o = newObject(into);
    o->name = src->name;
    o->tag = src->tag;
    o->layer = src->layer;
    o->activeSelf_ = src->activeSelf_;
    o->localPosition_ = src->localPosition_;
    o->localRotation_ = src->localRotation_;
    o->localScale_ = src->localScale_;
    map.add(src, o);
    for (const auto& sc : src->components_) {
      // Parts waiting to be destroyed are left out, and so get no entry in the map either.
      if (sc->destroyPending_) continue;
      const TypeInfo& type = sc->typeInfo();
      std::unique_ptr<Component> c = type.create();
      c->object_ = o;
      c->enabled_ = sc->enabled_;
      void* dst = type.self(c.get());
      const void* from = type.self(const_cast<Component*>(sc.get()));
      // Run-time state starts afresh in the copy, as the component's own initial values.
      type.forEachField([&](const FieldInfo& f) {
        if (!f.state) f.copy(dst, from);
      });
      // Must come before the move below, after which c is empty and would record null.
      map.add(sc.get(), c.get());
      copies.push_back(c.get());
      o->components_.push_back(std::move(c));
    }
    for (const auto& ch : src->children_)
      if (!ch->destroyPending_) copyNode(ch.get(), o);
    return o;
  };
  GameObject* root = copyNode(original, parent);
  for (Component* c : copies) {
    const TypeInfo& type = c->typeInfo();
    void* self = type.self(c);
    // Runs over every field, including the run-time state that was not copied.
    type.forEachField([&](const FieldInfo& f) { f.remap(self, map); });
  }
  return root;
}

}  // namespace rb
