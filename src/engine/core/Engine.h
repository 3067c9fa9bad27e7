#pragma once
// The engine: scenes, the frame loop, object lifetime, look-up, copying, timed sequences.
// One engine runs at a time; rb::engine() reaches it from game code.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace rb {

class PrefStore;
class PrefabJsonCache;

// A platform service that takes part in every frame (input, drawing, sound).
class EngineModule {
public:
  virtual ~EngineModule() = default;
  virtual void beginFrame() {}  // first thing in a frame: read input
  virtual void render() {}      // after the frame's updates, before removals
  virtual void endFrame() {}    // after removals and any scene load
};

struct EngineConfig {
  std::string assetsDir;  // empty: the built-in assets folder (or $RAGBLADE_ASSETS)
  uint64_t seed = 0;      // 0: seeded from the clock
};

class Engine {
public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Time& time() { return time_; }
  Random& random() { return random_; }
  const std::string& assetsDir() const { return assetsDir_; }
  std::string assetPath(const std::string& relative) const;

  // The profile store, when the application opened one.
  PrefStore* prefs() const { return prefs_; }
  void setPrefs(PrefStore* prefs) { prefs_ = prefs; }

  // ---- Modules ----
  EngineModule& addModule(std::unique_ptr<EngineModule> m);
  template <class T>
  T* module() const {
    for (const auto& m : modules_)
      if (auto* t = dynamic_cast<T*>(m.get())) return t;
    return nullptr;
  }

  // ---- Scenes ----
  // The scene list from assets/scenes.json; false with a message when it cannot be read.
  bool loadSceneList(std::string* error = nullptr);
  const std::vector<std::string>& sceneList() const { return sceneList_; }
  void setSceneList(std::vector<std::string> names) { sceneList_ = std::move(names); }
  // Requests a load; it happens after the current frame.
  void loadScene(const std::string& name);
  void loadScene(int index);
  void reloadScene();
  const std::string& activeSceneName() const;
  // Loads at once (start-up, tests, the driver between frames). On failure the current
  // scene stays and error says what went wrong.
  bool loadSceneNow(const std::string& name, std::string* error = nullptr);
  // Loads a scene from JSON text (tests and tools).
  bool loadSceneFromJson(const std::string& name, const std::string& jsonText, std::string* error = nullptr);
  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return *persistent_; }
  Scene& templateStore() { return *templates_; }
  bool sceneLoadPending() const { return pendingLoad_.has_value(); }

  // ---- Objects ----
  // A new empty object in the active scene (under parent when given), active.
  GameObject* createObject(const std::string& name, GameObject* parent = nullptr);
  // A deep copy of a template (a prefab asset or any scene object) named "<name>(Clone)".
  // Its creation and enabling hooks have run when this returns.
  GameObject* instantiate(const GameObject* original, GameObject* parent = nullptr);
  GameObject* instantiate(const GameObject* original, Vec3 position, Quat rotation,
                          GameObject* parent = nullptr);
  // Takes effect at the end of the frame in which it falls due (delay in scaled seconds).
  void destroy(GameObject* object, float delay = 0);
  void destroy(Component* component, float delay = 0);
  // Moves a root object to the persistent scene: it survives scene loads.
  void keepAcrossLoads(GameObject* object);

  // A prefab asset by name (assets/prefabs/<name>.json), loaded once into the template store.
  GameObject* prefab(const std::string& name, std::string* error = nullptr);

  // Look-up among the active objects of the active and persistent scenes. A name with '/'
  // is a path from a root.
  GameObject* find(std::string_view name) const;
  std::vector<GameObject*> findWithTag(std::string_view tag) const;
  template <class T>
  T* findComponent() const {
    T* found = nullptr;
    forEachLiveObject([&](GameObject* o) {
      if (!found && o->activeInHierarchy())
        if (T* c = o->getComponent<T>(); c && c->enabled()) found = c;
    });
    return found;
  }
  // Every object of the active and persistent scenes, inactive ones included, depth first.
  void forEachLiveObject(const std::function<void(GameObject*)>& fn) const;

  // ---- Frame ----
  // One frame of the given real duration (see docs/ENGINE.md for the order).
  void runFrame(float realDeltaSeconds);

private:
  friend class GameObject;
  friend class Component;
  friend class SceneBuilder;

  struct PendingDestroy {
    Handle<GameObject> object;
    Handle<Component> component;
    double due;
  };
  struct RunningSequence {
    Handle<Component> owner;
    Sequence sequence;
    double resumeAt;  // on the scaled clock, or the unscaled one when `unscaled`
    int64_t frameStarted;
    bool waitFrame;
    bool unscaled;
  };

  // Hook plumbing.
  void attachComponent(Component* c);
  void objectAttached(GameObject* o);
  void refreshActive(GameObject* o);
  void activateTree(GameObject* o);
  void activateTrees(const std::vector<GameObject*>& roots);
  void markActive(GameObject* o, std::vector<Handle<GameObject>>& order);
  void runCreationHooks(GameObject* o);
  bool removalRequested(const Component* c) const;
  void logCapOnce(bool& logged, const std::string& what);
  void deactivateTree(GameObject* o, bool destroying);
  void enableComponent(Component* c);
  void disableComponent(Component* c);
  void addSequence(Component* owner, Sequence s);
  void stopSequences(const Component* owner);

  void runPendingStarts();
  void runFixedSteps();
  void runSequences();
  void processRemovals();
  void teardownObject(GameObject* o);
  void teardownComponent(Component* c);
  void eraseObject(GameObject* o);
  void destroySceneObjects(Scene& scene);
  bool switchToScene(std::unique_ptr<Scene> scene);
  void performPendingLoad();

  std::string assetsDir_;
  Time time_;
  Random random_;
  PrefStore* prefs_ = nullptr;
  std::vector<std::unique_ptr<EngineModule>> modules_;
  std::vector<std::string> sceneList_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> templates_;
  std::optional<std::string> pendingLoad_;
  std::vector<Component*> live_;  // every component of the live scenes, in creation order
  std::vector<Handle<Component>> pendingStart_;
  std::vector<PendingDestroy> pendingDestroy_;
  std::vector<RunningSequence> sequences_;
  std::unordered_map<std::string, GameObject*> prefabs_;
  std::unique_ptr<PrefabJsonCache> prefabJson_;  // the parsed prefab files, for every builder
  double physicsAccumulator_ = 0;
  bool compactLive_ = false;
  bool startCapLogged_ = false;
  bool removalCapLogged_ = false;
};

// The running engine.
Engine& engine();
bool hasEngine();

}  // namespace rb
