#pragma once
// A scene: its root objects and the per-scene systems (such as the physics world) that live
// and die with it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace rb {

class Engine;

// A per-scene system, created on first use and destroyed after the scene's objects.
class SceneExtension {
public:
  virtual ~SceneExtension() = default;
  virtual void fixedStep(float /*dt*/) {}    // once per physics step, after every fixedUpdate
  virtual void afterFixedStep() {}          // right after, for callbacks collected in the step
};

class Scene {
public:
  Scene(Engine& engine, std::string name, bool live);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  // Hooks run only for objects of a live scene (not for the template store).
  bool live() const { return live_; }
  Engine& engine() const { return engine_; }

  size_t rootCount() const { return roots_.size(); }
  GameObject* root(size_t i) const { return roots_[i].get(); }

  template <class T>
  T& extension() {
    const size_t id = extensionId<T>();
    if (extensions_.size() <= id) extensions_.resize(id + 1);
    if (!extensions_[id]) extensions_[id] = std::make_unique<T>(*this);
    return static_cast<T&>(*extensions_[id]);
  }
  template <class T>
  T* findExtension() const {
    const size_t id = extensionId<T>();
    return id < extensions_.size() ? static_cast<T*>(extensions_[id].get()) : nullptr;
  }
  void forEachExtension(void (*fn)(SceneExtension&, void*), void* user);

private:
  friend class Engine;
  friend class GameObject;
  friend class SceneBuilder;
  static size_t nextExtensionId();
  template <class T>
  static size_t extensionId() {
    static const size_t id = nextExtensionId();
    return id;
  }

  Engine& engine_;
  std::string name_;
  bool live_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<std::unique_ptr<SceneExtension>> extensions_;
};

}  // namespace rb
