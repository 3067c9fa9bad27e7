#pragma once
// The real game assets in a real engine: the training room loaded from assets/scenes, a
// profile file of its own, and helpers to reach the catalogues.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/tween/TweenModule.h"
#include "profile/SkinCollector.h"
#include "profile/WeaponCollector.h"

namespace rb::test {

class CatalogueTest : public ::testing::Test {
protected:
  void SetUp() override {
    setLogEcho(false);
    takeLogLines();
    static std::atomic<int> counter{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("rb_profile_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(dir_);
    ASSERT_TRUE(store_.open((dir_ / "profile.db").string()));
    engine_.setPrefs(&store_);
    engine_.addModule(std::make_unique<TweenModule>());
  }
  void TearDown() override {
    store_.close();
    std::filesystem::remove_all(dir_);
  }
  // Loads the training room; the test fails with the loader's message otherwise.
  void loadTrainingRoom() {
    std::string error;
    ASSERT_TRUE(engine_.loadSceneNow("TrainingRoom", &error)) << error;
  }
  void frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) engine_.runFrame(dt);
  }
  WeaponCollector* weapons() const {
    GameObject* o = engine_.find("_WeaponCollector");
    return o ? o->getComponent<WeaponCollector>() : nullptr;
  }
  SkinCollector* skins() const {
    GameObject* o = engine_.find("_SkinCollector");
    return o ? o->getComponent<SkinCollector>() : nullptr;
  }
  template <class T>
  T* on(const std::string& name) const {
    GameObject* o = engine_.find(name);
    return o ? o->getComponent<T>() : nullptr;
  }
  // Log lines since the last call.
  static std::vector<std::string> logged() { return takeLogLines(); }

  Engine engine_{EngineConfig{"", 5}};
  PrefStore store_;
  std::filesystem::path dir_;
};

}  // namespace rb::test
