#include "engine/core/Scene.h"

namespace rb {

Scene::Scene(Engine& engine, std::string name, bool live) : engine_(engine), name_(std::move(name)), live_(live) {}

Scene::~Scene() {
  // Objects go first: their components may still talk to the scene's systems.
  roots_.clear();
  extensions_.clear();
}

size_t Scene::nextExtensionId() {
  static size_t next = 0;
  return next++;
}

void Scene::forEachExtension(void (*fn)(SceneExtension&, void*), void* user) {
  for (size_t i = 0; i < extensions_.size(); ++i)
    if (extensions_[i]) fn(*extensions_[i], user);
}

}  // namespace rb
