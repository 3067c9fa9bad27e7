#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/ObjectPath.h"
#include "engine/core/SceneBuilder.h"

#ifndef RAGBLADE_ASSETS_DIR
#define RAGBLADE_ASSETS_DIR "assets"
#endif

namespace rb {
namespace {
Engine* g_engine = nullptr;
constexpr int kMaxStepsPerFrame = 8;  // physics catch-up limit after a long frame
// Frame times are floats: fifty steps of 0.02 s must count as a full second.
constexpr double kTimeEpsilon = 1e-5;

// Depth-first over a subtree; fn may not change the hierarchy.
void visit(GameObject* o, const std::function<void(GameObject*)>& fn) {
  fn(o);
  for (size_t i = 0; i < o->childCount(); ++i) visit(o->child(i), fn);
}
}  // namespace

Engine& engine() { return *g_engine; }
bool hasEngine() { return g_engine != nullptr; }

Engine::Engine(EngineConfig config) {
  g_engine = this;
  if (!config.assetsDir.empty()) assetsDir_ = config.assetsDir;
  else if (const char* env = std::getenv("RAGBLADE_ASSETS"); env && *env) assetsDir_ = env;
  else assetsDir_ = RAGBLADE_ASSETS_DIR;
  const uint64_t seed = config.seed ? config.seed
                                    : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  random_.setSeed(seed);
  active_ = std::make_unique<Scene>(*this, "", true);
  persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", true);
  templates_ = std::make_unique<Scene>(*this, "Templates", false);
}

Engine::~Engine() {
  destroySceneObjects(*active_);
  destroySceneObjects(*persistent_);
  sequences_.clear();
  active_.reset();
  persistent_.reset();
  templates_.reset();
  modules_.clear();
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
  std::ifstream in(path);
  if (!in) {
    if (error) *error = path + ": cannot be read";
    return false;
  }
  const Json j = Json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
    if (error) *error = path + ": expected {\"scenes\": [names...]}";
    return false;
  }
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

void Engine::loadScene(const std::string& name) { pendingLoad_ = name; }

void Engine::loadScene(int index) {
  if (index < 0 || index >= static_cast<int>(sceneList_.size())) {
    logLine("loadScene: no scene at position " + std::to_string(index));
    return;
  }
  pendingLoad_ = sceneList_[index];
}

void Engine::reloadScene() { pendingLoad_ = active_->name(); }

const std::string& Engine::activeSceneName() const { return active_->name(); }

bool Engine::loadSceneNow(const std::string& name, std::string* error) {
  const std::string path = assetPath("scenes/" + name + ".json");
  std::ifstream in(path);
  if (!in) {
    if (error) *error = "scene \"" + name + "\": " + path + " cannot be read";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  auto scene = std::make_unique<Scene>(*this, name, true);
  SceneBuilder builder(*this, *scene);
  if (!builder.buildScene(path, ss.str(), error)) return false;
  return switchToScene(std::move(scene));
}

bool Engine::loadSceneFromJson(const std::string& name, const std::string& jsonText, std::string* error) {
  auto scene = std::make_unique<Scene>(*this, name, true);
  SceneBuilder builder(*this, *scene);
  if (!builder.buildScene("<" + name + ">", jsonText, error)) return false;
  return switchToScene(std::move(scene));
}

bool Engine::switchToScene(std::unique_ptr<Scene> scene) {
  destroySceneObjects(*active_);
  // Timed sequences of the old scene's components are gone with them.
  std::erase_if(sequences_, [](const RunningSequence& s) { return !s.owner; });
  active_ = std::move(scene);
  physicsAccumulator_ = 0;
  // All creation and enabling hooks of the new scene run now; their starts come next frame.
  // A hook may move its root to the persistent scene or add roots (copies attach themselves),
  // so the roots are walked from a list taken first.
  std::vector<GameObject*> roots;
  for (size_t i = 0; i < active_->rootCount(); ++i) roots.push_back(active_->root(i));
  for (GameObject* r : roots) objectAttached(r);
  return true;
}

void Engine::performPendingLoad() {
  if (!pendingLoad_) return;
  const std::string name = *pendingLoad_;
  pendingLoad_.reset();
  std::string error;
  if (!loadSceneNow(name, &error)) logLine("scene load failed: " + error);
}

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
  copy->name = original->name + "(Clone)";
  copy->setPosition(position);
  copy->setRotation(rotation);
  if (scene.live()) objectAttached(copy);
  return copy;
}

void Engine::destroy(GameObject* object, float delay) {
  if (!object) return;
  pendingDestroy_.push_back({object, nullptr, time_.time() + std::max(0.0f, delay)});
}

void Engine::destroy(Component* component, float delay) {
  if (!component) return;
  pendingDestroy_.push_back({nullptr, component, time_.time() + std::max(0.0f, delay)});
}

void Engine::keepAcrossLoads(GameObject* object) {
  if (!object || object->scene_ == persistent_.get()) return;
  object->keepAcrossLoads_ = true;
  GameObject* root = object->root();
  if (root != object) logLine("keepAcrossLoads: \"" + object->name + "\" is kept with its root \"" + root->name + "\"");
  auto& roots = root->scene_->roots_;
  auto it = std::find_if(roots.begin(), roots.end(), [root](const auto& p) { return p.get() == root; });
  if (it == roots.end()) return;
  std::unique_ptr<GameObject> owned = std::move(*it);
  roots.erase(it);
  visit(root, [&](GameObject* o) { o->scene_ = persistent_.get(); });
  persistent_->roots_.push_back(std::move(owned));
}

GameObject* Engine::prefab(const std::string& name, std::string* error) {
  if (auto it = prefabs_.find(name); it != prefabs_.end()) return it->second;
  const std::string path = assetPath("prefabs/" + name + ".json");
  SceneBuilder builder(*this, *templates_);
  GameObject* root = builder.buildPrefabAsset(name, path, error);
  if (root) prefabs_[name] = root;
  return root;
}

void Engine::forEachLiveObject(const std::function<void(GameObject*)>& fn) const {
  for (const Scene* s : {active_.get(), persistent_.get()})
    for (size_t i = 0; i < s->rootCount(); ++i) visit(s->root(i), fn);
}

GameObject* Engine::find(std::string_view name) const {
  if (name.find('/') != std::string_view::npos) {
    Scene* scenes[] = {active_.get(), persistent_.get()};
    return findByPath(name, scenes, [](const GameObject& o) { return o.activeInHierarchy(); });
  }
  for (const Scene* s : {active_.get(), persistent_.get()}) {
    for (size_t i = 0; i < s->rootCount(); ++i) {
      GameObject* found = nullptr;
      std::function<bool(GameObject*)> search = [&](GameObject* o) {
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
  live_.push_back(c);
  GameObject* o = c->object_;
  if (!o->activeInHierarchy_) return;
  c->awoken_ = true;
  c->awake();
  if (c->enabled_ && o->activeInHierarchy_ && !c->destroyPending_) enableComponent(c);
}

void Engine::objectAttached(GameObject* o) {
  visit(o, [&](GameObject* x) {
    for (auto& c : x->components_) live_.push_back(c.get());
  });
  refreshActive(o);
}

void Engine::refreshActive(GameObject* o) {
  const bool parentActive = o->parent_ ? o->parent_->activeInHierarchy_ : true;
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

void Engine::activateTree(GameObject* o) {
  const bool parentActive = o->parent_ ? o->parent_->activeInHierarchy_ : true;
  if (!(parentActive && o->activeSelf_) || o->destroyPending_) return;
  if (!o->activeInHierarchy_) {
    o->activeInHierarchy_ = true;
    // Hooks may add components or children: walk by index.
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
  // A child's hook may re-parent it, which shifts its siblings: walk a list taken first, and
  // only the children still here.
  std::vector<GameObject*> children;
  for (const auto& c : o->children_) children.push_back(c.get());
  for (GameObject* c : children) {
    if (!o->activeInHierarchy_) return;
    if (c->parent_ == o) activateTree(c);
  }
}

void Engine::deactivateTree(GameObject* o, bool destroying) {
  if (!o->activeInHierarchy_) return;
  o->activeInHierarchy_ = false;
  for (size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    disableComponent(c);
    stopSequences(c);
  }
  for (size_t i = 0; i < o->children_.size(); ++i) deactivateTree(o->children_[i].get(), destroying);
}

void Engine::enableComponent(Component* c) {
  if (c->enableCalled_) return;
  c->enableCalled_ = true;
  c->onEnable();
  if (!c->started_) pendingStart_.push_back(c);
}

void Engine::disableComponent(Component* c) {
  if (!c->enableCalled_) return;
  c->enableCalled_ = false;
  c->onDisable();
}

void Engine::addSequence(Component* owner, Sequence s) {
  RunningSequence r{owner, std::move(s), 0, time_.frameCount(), false};
  r.waitFrame = r.sequence.promise().waitFrame;
  r.resumeAt = time_.time() + r.sequence.promise().waitSeconds;
  sequences_.push_back(std::move(r));
}

void Engine::stopSequences(const Component* owner) {
  for (RunningSequence& s : sequences_)
    if (s.owner == owner) s.owner.reset();
}

// ---------------------------------------------------------------- frame

void Engine::runFrame(float realDeltaSeconds) {
  const float real = std::max(0.0f, realDeltaSeconds);
  time_.unscaledDeltaTime_ = real;
  time_.deltaTime_ = std::min(real, time_.maximumDeltaTime) * std::max(0.0f, time_.timeScale);
  time_.unscaledTime_ += real;
  time_.time_ += time_.deltaTime_;
  ++time_.frameCount_;

  for (auto& m : modules_) m->beginFrame();
  runPendingStarts();
  runFixedSteps();
  runPendingStarts();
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
  processRemovals();
  performPendingLoad();
  for (auto& m : modules_) m->endFrame();
}

void Engine::runPendingStarts() {
  // Starts may enable further components; those start in the same pass.
  for (int guard = 0; guard < 16 && !pendingStart_.empty(); ++guard) {
    std::vector<Handle<Component>> batch;
    batch.swap(pendingStart_);
    for (const Handle<Component>& h : batch) {
      Component* c = h.get();
      if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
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
    for (Scene* s : {persistent_.get(), active_.get()})
      s->forEachExtension([](SceneExtension& e, void*) { e.afterFixedStep(); }, nullptr);
    time_.inFixedStep_ = false;
  }
  if (steps == kMaxStepsPerFrame) physicsAccumulator_ = std::min(physicsAccumulator_, step);
}

void Engine::runSequences() {
  const size_t count = sequences_.size();
  for (size_t i = 0; i < count; ++i) {
    RunningSequence& s = sequences_[i];
    Component* owner = s.owner.get();
    if (!owner || !owner->gameObject()->activeInHierarchy() || s.sequence.done()) {
      s.owner.reset();
      continue;
    }
    if (s.frameStarted >= time_.frameCount()) continue;
    if (!s.waitFrame && time_.time() + kTimeEpsilon < s.resumeAt) continue;
    // Resuming may start new sequences (appended; they wait for a later frame).
    Sequence running = std::move(sequences_[i].sequence);
    running.resume();
    RunningSequence& again = sequences_[i];
    if (running.done() || !again.owner) {
      again.owner.reset();
      continue;
    }
    again.waitFrame = running.promise().waitFrame;
    again.resumeAt = time_.time() + running.promise().waitSeconds;
    again.frameStarted = time_.frameCount();
    again.sequence = std::move(running);
  }
  std::erase_if(sequences_, [](const RunningSequence& s) { return !s.owner; });
}

void Engine::processRemovals() {
  // Removal hooks may ask for more removals; those due now go in the same frame.
  for (int guard = 0; guard < 16; ++guard) {
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (PendingDestroy& p : pendingDestroy_) (p.due <= time_.time() + kTimeEpsilon ? due : later).push_back(p);
    pendingDestroy_.swap(later);
    if (due.empty()) break;
    for (const PendingDestroy& p : due) {
      if (GameObject* o = p.object.get(); o && !o->destroyPending_) teardownObject(o);
      if (Component* c = p.component.get(); c && !c->destroyPending_) teardownComponent(c);
    }
    std::erase_if(live_, [](Component* c) { return c->destroyPending_; });
    std::erase_if(sequences_, [](const RunningSequence& s) { return !s.owner || s.owner->destroyPending_; });
    for (const PendingDestroy& p : due) {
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
  if (o->destroyPending_) return;
  o->destroyPending_ = true;
  const bool wasActive = o->activeInHierarchy_;
  o->activeInHierarchy_ = false;
  for (size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    if (c->destroyPending_) continue;
    if (wasActive) disableComponent(c);
    stopSequences(c);
    c->destroyPending_ = true;
    if (c->awoken_) c->onDestroy();
  }
}

void Engine::teardownComponent(Component* c) {
  disableComponent(c);
  stopSequences(c);
  c->destroyPending_ = true;
  if (c->awoken_) c->onDestroy();
}

void Engine::eraseObject(GameObject* o) {
  auto& list = o->parent_ ? o->parent_->children_ : o->scene_->roots_;
  std::erase_if(list, [o](const auto& u) { return u.get() == o; });
}

}  // namespace rb
