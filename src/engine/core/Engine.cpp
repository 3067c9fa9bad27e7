/*
 * Runs the game's object world: a replaceable active scene, a persistent scene that outlives
 * loads, and a templates scene that prefabs are built into. A component enters the flat list live_
 * when it is attached; activation then gives it awake and onEnable and queues it for start, and
 * the frame loops call it from live_. runFrame fixes the order: clock, starts, physics steps,
 * starts again, updates, sequences, late updates, render, removals, scene load. destroy and
 * loadScene only record a request for the end of the frame, so the loops can hold raw pointers,
 * while createObject and instantiate take effect at once.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPath.h"
#include "engine/core/SceneBuilder.h"

#ifndef RAGBLADE_ASSETS_DIR
// The last resort, used when neither the config nor the RAGBLADE_ASSETS variable names a folder.
// This default is relative, so it depends on the working directory.
#define RAGBLADE_ASSETS_DIR "assets"
#endif

namespace rb {
namespace {
// Set by the constructor and cleared by the destructor; not owned.
Engine* g_engine = nullptr;
constexpr int kMaxStepsPerFrame = 8;  // physics catch-up limit after a long frame
// Starts that enable more components, and removals whose hooks remove more, settle in a few
// passes; past this many the rest waits for the next frame (and says so).
constexpr int kMaxPasses = 16;
// Frame times are floats: fifty steps of 0.02 s must count as a full second.
constexpr double kTimeEpsilon = 1e-5;

// Depth-first over a subtree; fn may not change the hierarchy.
void visit(GameObject* o, const std::function<void(GameObject*)>& fn) {
  // The parent comes before its children, in child order; live_ and the hook order get their file
  // order from this.
  fn(o);
  for (size_t i = 0; i < o->childCount(); ++i) visit(o->child(i), fn);
}
}  // namespace

// Needs a constructed Engine; where one may not exist, ask hasEngine() first.
Engine& engine() { return *g_engine; }
bool hasEngine() { return g_engine != nullptr; }

Engine::Engine(EngineConfig config) {
  // Set before the scenes are made, so engine() already answers while the rest of the constructor
  // runs.
  g_engine = this;
  // The config wins over the environment, and the environment over the built-in folder. A variable
  // that is set but empty counts as unset.
  if (!config.assetsDir.empty()) assetsDir_ = config.assetsDir;
  else if (const char* env = std::getenv("RAGBLADE_ASSETS"); env && *env) assetsDir_ = env;
  else assetsDir_ = RAGBLADE_ASSETS_DIR;
  // Seed 0 means "take one from the clock", so a repeatable run needs a seed other than 0.
  const uint64_t seed = config.seed ? config.seed
                                    : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  random_.setSeed(seed);
  active_ = std::make_unique<Scene>(*this, "", true);
  persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", true);
  templates_ = std::make_unique<Scene>(*this, "Templates", false);
  prefabJson_ = std::make_unique<PrefabJsonCache>();
}

Engine::~Engine() {
  // Removal hooks run first, while the scenes, the modules and engine() are all still there for
  // them to use. The templates get no such pass and are simply freed.
  destroySceneObjects(*active_);
  destroySceneObjects(*persistent_);
  sequences_.clear();
  active_.reset();
  persistent_.reset();
  templates_.reset();
  modules_.clear();
  // Leaves the pointer alone when another Engine, constructed later, has taken it over.
  if (g_engine == this) g_engine = nullptr;
}

std::string Engine::assetPath(const std::string& relative) const { return assetsDir_ + "/" + relative; }

EngineModule& Engine::addModule(std::unique_ptr<EngineModule> m) {
  modules_.push_back(std::move(m));
  return *modules_.back();
}

// ---------------------------------------------------------------- scenes

bool Engine::loadSceneList(std::string* error) {
  const std::string path = assetPath("scenes.json");
  std::string text;
  std::string why;
  if (!readDataFile(path, text, &why)) {
    if (error) *error = path + ": " + why;
    return false;
  }
  // With exceptions turned off, a syntax error gives a discarded value, which the next test
  // reports together with a wrong shape.
  const Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
    if (error) *error = path + ": expected {\"scenes\": [names...]}";
    return false;
  }
  // Collected aside, so a bad entry halfway leaves the earlier list as it was.
  std::vector<std::string> names;
  for (const Json& n : j["scenes"]) {
    if (!n.is_string()) {
      if (error) *error = path + ": /scenes: expected scene names as texts";
      return false;
    }
    names.push_back(n.get<std::string>());
  }
  sceneList_ = std::move(names);
  return true;
}

// Only notes the name; performPendingLoad acts on it at the end of the frame. Of several requests
// in one frame the last wins.
void Engine::loadScene(const std::string& name) { pendingLoad_ = name; }

void Engine::loadScene(int index) {
  // A bad position is logged and leaves an earlier pending request standing.
  if (index < 0 || index >= static_cast<int>(sceneList_.size())) {
    logLine("loadScene: no scene at position " + std::to_string(index));
    return;
  }
  pendingLoad_ = sceneList_[index];
}

// Goes by name through the scenes folder, so a scene that came from loadSceneFromJson is looked up
// as a file too, not rebuilt from its text.
void Engine::reloadScene() { pendingLoad_ = active_->name(); }

const std::string& Engine::activeSceneName() const { return active_->name(); }

bool Engine::loadSceneNow(const std::string& name, std::string* error) {
  // Scene names also come from the profile ("StoryLevel"): never let one reach outside the
  // scenes folder.
  if (!isPlainAssetName(name)) {
    if (error) *error = "scene name \"" + name + "\" is not a plain name";
    return false;
  }
  const std::string path = assetPath("scenes/" + name + ".json");
  std::string text;
  std::string why;
  if (!readDataFile(path, text, &why)) {
    if (error) *error = "scene \"" + name + "\": " + path + ": " + why;
    return false;
  }
  // Built completely before the running scene is touched: when the build fails, the current scene
  // goes on unchanged.
  auto scene = std::make_unique<Scene>(*this, name, true);
  SceneBuilder builder(*this, *scene);
  if (!builder.buildScene(path, text, error)) return false;
  return switchToScene(std::move(scene));
}

bool Engine::loadSceneFromJson(const std::string& name, const std::string& jsonText, std::string* error) {
  auto scene = std::make_unique<Scene>(*this, name, true);
  SceneBuilder builder(*this, *scene);
  // The name in angle brackets stands where a file path would, to mark messages about this text.
  if (!builder.buildScene("<" + name + ">", jsonText, error)) return false;
  return switchToScene(std::move(scene));
}

bool Engine::switchToScene(std::unique_ptr<Scene> scene) {
  // The old objects get their removal hooks while active_ still points at their scene; the
  // assignment below then frees it.
  destroySceneObjects(*active_);
  // Timed sequences of the old scene's components are gone with them.
  std::erase_if(sequences_, [](const RunningSequence& s) { return !s.owner; });
  active_ = std::move(scene);
  // Time left over from the old scene must not give the new one a physics step it did not earn.
  physicsAccumulator_ = 0;
  // The whole scene is active and findable first; then every creation and enabling hook runs,
  // in file order. Their starts come next frame. A hook may move its root to the persistent
  // scene or add roots (copies attach themselves), so the roots are walked from a list.
  std::vector<GameObject*> roots;
  // Copied out first because a hook that adds or moves a root changes the list being walked.
  for (size_t i = 0; i < active_->rootCount(); ++i) roots.push_back(active_->root(i));
  for (GameObject* r : roots)
    visit(r, [&](GameObject* x) {
      // Listed before any hook runs. A component that a hook adds lists itself in attachComponent,
      // so collecting afterwards would enter it twice and update it twice a frame.
      for (auto& c : x->components_) live_.push_back(c.get());
    });
  activateTrees(roots);
  return true;
}

void Engine::performPendingLoad() {
  if (!pendingLoad_) return;
  const std::string name = *pendingLoad_;
  // Cleared before loading, so a load asked for by the new scene's own hooks is kept for the next
  // frame instead of being wiped.
  pendingLoad_.reset();
  std::string error;
  if (!loadSceneNow(name, &error)) logLine("scene load failed: " + error);
}

// Removes everything at once, without the pending list: hooks for all roots, then live_, then the
// memory. live_ holds raw pointers that the filter reads, so it must be filtered before the roots
// are freed.
void Engine::destroySceneObjects(Scene& scene) {
  for (size_t i = 0; i < scene.rootCount(); ++i) teardownObject(scene.root(i));
  std::erase_if(live_, [](Component* c) { return c->destroyPending_; });
  scene.roots_.clear();
}

// ---------------------------------------------------------------- objects

GameObject* Engine::createObject(const std::string& name, GameObject* parent) {
  std::unique_ptr<GameObject> o(new GameObject());
  o->name = name;
  GameObject* raw = o.get();
  // A child joins its parent's scene, which may be the persistent one or the templates; a root
  // joins the active scene.
  Scene& scene = parent ? *parent->scene_ : *active_;
  raw->scene_ = &scene;
  raw->parent_ = parent;
  (parent ? parent->children_ : scene.roots_).push_back(std::move(o));
  if (scene.live()) objectAttached(raw);
  return raw;
}

GameObject* Engine::instantiate(const GameObject* original, GameObject* parent) {
  if (!original) {
    logLine("instantiate: the template is missing");
    return nullptr;
  }
  // Without a given pose the copy takes the one the original has now.
  return instantiate(original, original->position(), original->rotation(), parent);
}

GameObject* Engine::instantiate(const GameObject* original, Vec3 position, Quat rotation, GameObject* parent) {
  if (!original) {
    logLine("instantiate: the template is missing");
    return nullptr;
  }
  Scene& scene = parent ? *parent->scene_ : *active_;
  SceneBuilder builder(*this, scene);
  GameObject* copy = builder.cloneTree(original, parent);
  // A copy of "Rat" is named "Rat(Clone)", and a copy of that copy "Rat(Clone)(Clone)".
  copy->name = original->name + "(Clone)";
  // The pose is set before the copy is attached, so its awake and onEnable already see the final
  // place.
  copy->setPosition(position);
  copy->setRotation(rotation);
  if (scene.live()) objectAttached(copy);
  return copy;
}

void Engine::destroy(GameObject* object, float delay) {
  if (!object) return;
  // Marked at once, though the removal itself waits for processRemovals: the mark keeps components
  // that have not started from starting. A delayed removal is not marked.
  if (delay <= 0) object->removalRequested_ = true;
  // Due on the scaled clock: at time 10 a delay of 2 gives 12, and while timeScale is 0 that
  // moment does not come nearer. A negative delay counts as 0.
  pendingDestroy_.push_back({object, nullptr, time_.time() + std::max(0.0f, delay)});
}

void Engine::destroy(Component* component, float delay) {
  if (!component) return;
  if (delay <= 0) component->removalRequested_ = true;
  pendingDestroy_.push_back({nullptr, component, time_.time() + std::max(0.0f, delay)});
}

void Engine::keepAcrossLoads(GameObject* object) {
  if (!object || object->scene_ == persistent_.get()) return;
  object->keepAcrossLoads_ = true;
  // Only roots are owned by a scene, so keeping a child moves its whole tree.
  GameObject* root = object->root();
  if (root != object) logLine("keepAcrossLoads: \"" + object->name + "\" is kept with its root \"" + root->name + "\"");
  auto& roots = root->scene_->roots_;
  auto it = std::find_if(roots.begin(), roots.end(), [root](const auto& p) { return p.get() == root; });
  if (it == roots.end()) return;
  // Only ownership moves. The objects keep their addresses, their entries in live_ stay valid, and
  // no hook runs.
  std::unique_ptr<GameObject> owned = std::move(*it);
  roots.erase(it);
  // Every descendant holds its own scene pointer, and the old scene may be freed at the next load.
  visit(root, [&](GameObject* o) { o->scene_ = persistent_.get(); });
  persistent_->roots_.push_back(std::move(owned));
}

GameObject* Engine::prefab(const std::string& name, std::string* error) {
  // Each name is built once and the same template is handed out afterwards; it belongs to the
  // templates scene, so callers copy it with instantiate.
  if (auto it = prefabs_.find(name); it != prefabs_.end()) return it->second;
  const std::string path = assetPath("prefabs/" + name + ".json");
  SceneBuilder builder(*this, *templates_);
  GameObject* root = builder.buildPrefabAsset(name, path, error);
  // A failure is not remembered, so the next call tries the file again.
  if (root) prefabs_[name] = root;
  return root;
}

void Engine::forEachLiveObject(const std::function<void(GameObject*)>& fn) const {
  for (const Scene* s : {active_.get(), persistent_.get()})
    for (size_t i = 0; i < s->rootCount(); ++i) visit(s->root(i), fn);
}

GameObject* Engine::find(std::string_view name) const {
  // A name with a slash is a path. A plain name is searched depth-first, the active scene before
  // the persistent one, and the first match wins.
  if (name.find('/') != std::string_view::npos) {
    Scene* scenes[] = {active_.get(), persistent_.get()};
    return findByPath(name, scenes, [](const GameObject& o) { return o.activeInHierarchy(); });
  }
  for (const Scene* s : {active_.get(), persistent_.get()}) {
    for (size_t i = 0; i < s->rootCount(); ++i) {
      GameObject* found = nullptr;
      std::function<bool(GameObject*)> search = [&](GameObject* o) {
        // An inactive object hides its whole subtree, so the search need not go below it.
        if (!o->activeInHierarchy()) return false;
        if (o->name == name) {
          found = o;
          return true;
        }
        for (size_t c = 0; c < o->childCount(); ++c)
          if (search(o->child(c))) return true;
        return false;
      };
      if (search(s->root(i))) return found;
    }
  }
  return nullptr;
}

std::vector<GameObject*> Engine::findWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  forEachLiveObject([&](GameObject* o) {
    if (o->activeInHierarchy() && o->tag == tag) out.push_back(o);
  });
  return out;
}

// ---------------------------------------------------------------- hooks

void Engine::attachComponent(Component* c) {
  // Listed even while the object is inactive; the frame loops test each component before calling
  // it.
  live_.push_back(c);
  GameObject* o = c->object_;
  // On an inactive object awake is put off until runCreationHooks runs at activation.
  if (!o->activeInHierarchy_) return;
  // Set before the call, so activation triggered from inside awake does not run awake a second
  // time.
  c->awoken_ = true;
  c->awake();
  // Tested afresh, because awake itself may have disabled the component or deactivated its object.
  if (c->enabled_ && o->activeInHierarchy_ && !c->destroyPending_) enableComponent(c);
}

void Engine::objectAttached(GameObject* o) {
  // The whole tree is listed before refreshActive runs the first hook, for the same reason as in
  // switchToScene.
  visit(o, [&](GameObject* x) {
    for (auto& c : x->components_) live_.push_back(c.get());
  });
  refreshActive(o);
}

void Engine::refreshActive(GameObject* o) {
  const bool parentActive = o->parent_ ? o->parent_->activeInHierarchy_ : true;
  // Four conditions must hold together; an object in a scene that is not live, such as a template,
  // therefore stays inactive and gets no hooks.
  const bool now = parentActive && o->activeSelf_ && o->scene_->live() && !o->destroyPending_;
  if (now == o->activeInHierarchy_) {
    // Children may still differ (a re-parent under an active parent of an inactive tree).
    if (!now) return;
    for (size_t i = 0; i < o->childCount(); ++i) refreshActive(o->child(i));
    return;
  }
  if (now) activateTree(o);
  else deactivateTree(o, false);
}

void Engine::activateTree(GameObject* o) { activateTrees({o}); }

// Two passes, so that a creation hook finds every object of the tree (or scene) it belongs to,
// also those listed after it: first the trees become active per their own flags, then the hooks
// run in file order, skipping objects that an earlier hook has deactivated or removed.
void Engine::activateTrees(const std::vector<GameObject*>& roots) {
  // Handles, not pointers, since a hook may free an object that is still waiting its turn.
  std::vector<Handle<GameObject>> order;
  for (GameObject* r : roots) markActive(r, order);
  for (const Handle<GameObject>& h : order)
    if (GameObject* o = h.get(); o && o->activeInHierarchy_) runCreationHooks(o);
}

void Engine::markActive(GameObject* o, std::vector<Handle<GameObject>>& order) {
  const bool parentActive = o->parent_ ? o->parent_->activeInHierarchy_ : true;
  // Stops at the first inactive object. Parents are marked before their children, so a child can
  // rely on its parent's flag.
  if (!(parentActive && o->activeSelf_ && o->scene_->live()) || o->destroyPending_) return;
  // An object that is already active is not queued again, but its children are still looked at.
  if (!o->activeInHierarchy_) {
    o->activeInHierarchy_ = true;
    order.push_back(o);
  }
  for (const auto& c : o->children_) markActive(c.get(), order);
}

void Engine::runCreationHooks(GameObject* o) {
  // Hooks may add components or children: walk by index. Running twice is harmless (a hook
  // that re-activates an object runs its hooks first).
  for (size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    if (!o->activeInHierarchy_) return;  // a hook deactivated us
    if (c->destroyPending_) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      c->awake();
    }
    if (c->enabled_ && o->activeInHierarchy_) enableComponent(c);
  }
}

void Engine::deactivateTree(GameObject* o, bool destroying) {
  // Nothing below an inactive object is active, so the walk can end here.
  if (!o->activeInHierarchy_) return;
  // Cleared before the hooks, so onDisable already sees the object as inactive.
  o->activeInHierarchy_ = false;
  for (size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    disableComponent(c);
    // Sequences end here for good; activating the object again does not bring them back.
    stopSequences(c);
  }
  for (size_t i = 0; i < o->children_.size(); ++i) deactivateTree(o->children_[i].get(), destroying);
}

void Engine::enableComponent(Component* c) {
  // The flag pairs the hooks: no second onEnable without an onDisable between, and no onDisable
  // without an onEnable.
  if (c->enableCalled_) return;
  c->enableCalled_ = true;
  c->onEnable();
  // A component switched off and on before its start is queued twice; runPendingStarts skips the
  // second entry because started_ is set by then.
  if (!c->started_) pendingStart_.push_back(c);
}

void Engine::disableComponent(Component* c) {
  if (!c->enableCalled_) return;
  c->enableCalled_ = false;
  c->onDisable();
}

namespace {
// When a sequence that has just suspended goes on, on the clock its wait counts.
void scheduleWait(const Time& time, Sequence::promise_type& p, double* resumeAt, bool* waitFrame, bool* unscaled) {
  *waitFrame = p.waitFrame;
  *unscaled = p.waitUnscaled;
  *resumeAt = (p.waitUnscaled ? time.unscaledTime() : time.time()) + p.waitSeconds;
}
}  // namespace

void Engine::addSequence(Component* owner, Sequence s) {
  // Stamped with the current frame, so runSequences leaves it alone until a later one.
  RunningSequence r{owner, std::move(s), 0, time_.frameCount(), false, false};
  scheduleWait(time_, r.sequence.promise(), &r.resumeAt, &r.waitFrame, &r.unscaled);
  sequences_.push_back(std::move(r));
}

void Engine::stopSequences(const Component* owner) {
  // Only drops the owner. Erasing here would shift entries under runSequences when a resumed
  // sequence stops others; the entries are swept out afterwards.
  for (RunningSequence& s : sequences_)
    if (s.owner == owner) s.owner.reset();
}

// ---------------------------------------------------------------- frame

void Engine::runFrame(float realDeltaSeconds) {
  const float real = std::max(0.0f, realDeltaSeconds);
  time_.unscaledDeltaTime_ = real;
  // Capped first, then scaled: with a maximum of 0.1 and a timeScale of 0.5, a frame of 0.3 s
  // moves the game clock by 0.05 and the unscaled clock by 0.3.
  time_.deltaTime_ = std::min(real, time_.maximumDeltaTime) * std::max(0.0f, time_.timeScale);
  time_.unscaledTime_ += real;
  time_.time_ += time_.deltaTime_;
  ++time_.frameCount_;

  for (auto& m : modules_) m->beginFrame();
  // Before the physics steps, so start comes ahead of the first fixedUpdate; the second call
  // serves components that those steps enabled.
  runPendingStarts();
  runFixedSteps();
  runPendingStarts();
  // Walked by index because update may add components. A new one has not started, so it is passed
  // over until its start has run.
  for (size_t i = 0; i < live_.size(); ++i) {
    Component* c = live_[i];
    if (c->started_ && c->isActiveAndEnabled()) c->update();
  }
  runSequences();
  for (size_t i = 0; i < live_.size(); ++i) {
    Component* c = live_[i];
    if (c->started_ && c->isActiveAndEnabled()) c->lateUpdate();
  }
  for (auto& m : modules_) m->render();
  // After rendering, when no loop over live_ is under way, so entries can be dropped and objects
  // freed.
  processRemovals();
  performPendingLoad();
  for (auto& m : modules_) m->endFrame();
}

bool Engine::removalRequested(const Component* c) const {
  if (c->removalRequested_) return true;
  // A request on any ancestor counts, since the component would go with it.
  for (const GameObject* o = c->object_; o; o = o->parent_)
    if (o->removalRequested_) return true;
  return false;
}

void Engine::logCapOnce(bool& logged, const std::string& what) {
  // Each caller keeps its own flag, so a problem that recurs every frame fills one log line, not
  // thousands.
  if (logged) return;
  logged = true;
  logLine("engine: " + what);
}

void Engine::runPendingStarts() {
  // Starts may enable further components; those start in the same pass. A component whose
  // removal is already requested never starts (the menu removes the calendar before its start).
  for (int pass = 0; !pendingStart_.empty(); ++pass) {
    if (pass == kMaxPasses) {
      std::string names;
      for (const Handle<Component>& h : pendingStart_)
        if (const Component* c = h.get()) names += (names.empty() ? "" : ", ") + c->typeInfo().name;
      logCapOnce(startCapLogged_, std::to_string(pendingStart_.size()) + " starts enabled by other starts wait for the next pass after " +
                                      std::to_string(kMaxPasses) + " passes in one go: " + names);
      return;
    }
    std::vector<Handle<Component>> batch;
    // Taken out whole: starts that enable more components append to the emptied list, which the
    // next pass takes.
    batch.swap(pendingStart_);
    for (const Handle<Component>& h : batch) {
      Component* c = h.get();
      // One skipped for being inactive is dropped from the queue, not lost: enabling it again
      // queues it again, as it has not started.
      if (!c || c->started_ || !c->isActiveAndEnabled() || removalRequested(c)) continue;
      c->started_ = true;
      c->start();
    }
  }
}

void Engine::runFixedSteps() {
  if (time_.timeScale <= 0) return;
  physicsAccumulator_ += time_.deltaTime_;
  const double step = time_.fixedDeltaTime;
  int steps = 0;
  // Whole steps only: with a step of 0.02, a frame of 0.05 gives two steps and carries 0.01 over.
  // The small tolerance keeps rounding from delaying a step that is due.
  while (physicsAccumulator_ + 1e-9 >= step && steps < kMaxStepsPerFrame) {
    physicsAccumulator_ -= step;
    ++steps;
    time_.inFixedStep_ = true;
    for (size_t i = 0; i < live_.size(); ++i) {
      Component* c = live_[i];
      if (c->started_ && c->isActiveAndEnabled()) c->fixedUpdate();
    }
    for (Scene* s : {persistent_.get(), active_.get()})
      s->forEachExtension([](SceneExtension& e, void* dt) { e.fixedStep(*static_cast<float*>(dt)); },
                          &time_.fixedDeltaTime);
    // A separate loop, so both scenes have finished their step before either hears that it is
    // over.
    for (Scene* s : {persistent_.get(), active_.get()})
      s->forEachExtension([](SceneExtension& e, void*) { e.afterFixedStep(); }, nullptr);
    time_.inFixedStep_ = false;
  }
  // Drops the backlog after a long frame: with 0.5 s gathered and a step of 0.02, eight steps use
  // 0.16 and the remaining 0.34 is cut to 0.02. Otherwise each following frame would also run at
  // the limit.
  if (steps == kMaxStepsPerFrame) physicsAccumulator_ = std::min(physicsAccumulator_, step);
}

void Engine::runSequences() {
  // Fixed up front, so sequences started during this walk are not visited in it.
  const size_t count = sequences_.size();
  for (size_t i = 0; i < count; ++i) {
    RunningSequence& s = sequences_[i];
    Component* owner = s.owner.get();
    // A sequence ends with its owner or as soon as the owner's object is inactive; it does not
    // pause.
    if (!owner || !owner->gameObject()->activeInHierarchy() || s.sequence.done()) {
      s.owner.reset();
      continue;
    }
    // At most one resume per frame, even for a wait of zero seconds.
    if (s.frameStarted >= time_.frameCount()) continue;
    const double now = s.unscaled ? time_.unscaledTime() : time_.time();
    if (!s.waitFrame && now + kTimeEpsilon < s.resumeAt) continue;
    // Resuming may start new sequences (appended; they wait for a later frame).
    Sequence running = std::move(sequences_[i].sequence);
    running.resume();
    RunningSequence& again = sequences_[i];
    // The owner may have been stopped or removed from within its own sequence, so it is tested
    // again before the sequence is put back.
    if (running.done() || !again.owner) {
      again.owner.reset();
      continue;
    }
    scheduleWait(time_, running.promise(), &again.resumeAt, &again.waitFrame, &again.unscaled);
    again.frameStarted = time_.frameCount();
    again.sequence = std::move(running);
  }
  std::erase_if(sequences_, [](const RunningSequence& s) { return !s.owner; });
}

void Engine::processRemovals() {
  // Removal hooks may ask for more removals; those due now go in the same frame.
  for (int pass = 0;; ++pass) {
    if (pass == kMaxPasses) {
      logCapOnce(removalCapLogged_, "removals asked for by removal hooks went on for " + std::to_string(kMaxPasses) +
                                        " passes; " + std::to_string(pendingDestroy_.size()) +
                                        " pending removals wait for the next frame");
      break;
    }
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (PendingDestroy& p : pendingDestroy_) (p.due <= time_.time() + kTimeEpsilon ? due : later).push_back(p);
    // Requests made by the hooks below land in this list beside the later ones, and the next pass
    // sorts them.
    pendingDestroy_.swap(later);
    if (due.empty()) break;
    // Three stages: hooks for everything due, then the lists, then the memory. Hooks can thus
    // still reach other objects going in the same pass, and live_ is filtered while its pointers
    // are valid.
    for (const PendingDestroy& p : due) {
      if (GameObject* o = p.object.get(); o && !o->destroyPending_) teardownObject(o);
      if (Component* c = p.component.get(); c && !c->destroyPending_) teardownComponent(c);
    }
    std::erase_if(live_, [](Component* c) { return c->destroyPending_; });
    std::erase_if(sequences_, [](const RunningSequence& s) { return !s.owner || s.owner->destroyPending_; });
    for (const PendingDestroy& p : due) {
      // The handle is asked again, because freeing a parent earlier in this loop may already have
      // freed this object.
      if (GameObject* o = p.object.get(); o && o->destroyPending_) eraseObject(o);
      if (Component* c = p.component.get(); c && c->destroyPending_) {
        auto& list = c->object_->components_;
        std::erase_if(list, [c](const auto& u) { return u.get() == c; });
      }
    }
  }
}

void Engine::teardownObject(GameObject* o) {
  // Children first, so a parent's removal hooks still see a whole parent.
  for (size_t i = 0; i < o->children_.size(); ++i) teardownObject(o->children_[i].get());
  // An object can be named by several requests, or be reached through its parent as well; its
  // hooks still run once.
  if (o->destroyPending_) return;
  o->destroyPending_ = true;
  const bool wasActive = o->activeInHierarchy_;
  o->activeInHierarchy_ = false;
  for (size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    if (c->destroyPending_) continue;
    // On an object that was inactive, onDisable has already run or was never due.
    if (wasActive) disableComponent(c);
    stopSequences(c);
    // Memory stays until the caller has cleaned live_ and frees the owner.
    c->destroyPending_ = true;
    if (c->awoken_) c->onDestroy();
  }
}

void Engine::teardownComponent(Component* c) {
  // The same order as for whole objects: onDisable, sequences stopped, then onDestroy if it was
  // ever awoken.
  disableComponent(c);
  stopSequences(c);
  c->destroyPending_ = true;
  if (c->awoken_) c->onDestroy();
}

void Engine::eraseObject(GameObject* o) {
  auto& list = o->parent_ ? o->parent_->children_ : o->scene_->roots_;
  // Erasing the owning pointer frees the object with all its children and components, so o must
  // not be used after this.
  std::erase_if(list, [o](const auto& u) { return u.get() == o; });
}

}  // namespace rb
