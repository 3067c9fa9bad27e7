// Loading each fight scene the menu can start: the 22 story levels, the 5 survival arenas and
// the 15 match scenes. One benchmark per scene times `loadSceneNow` (reading the scene, its
// prefab instances and overrides, building every object and running every creation hook), with
// the previous scene already torn down outside the timing. The prefab and sprite caches are
// warm, as they are after the menu has been shown; the very first load of the run, cold, is
// reported as the counter first_load_ms of the first benchmark.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Settings.h"
#include "engine/graphics/Screen.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefStore.h"
#include "engine/tween/TweenModule.h"

namespace {

using namespace rb;

std::vector<std::string> fightScenes() {
  std::vector<std::string> out;
  for (int n = 1; n <= 22; ++n) out.push_back(std::to_string(n));
  for (const char* mode : {"Survival", "multiplayer1v1", "multiplayer5", "multiplayer5nw"})
    for (int n = 1; n <= 5; ++n) out.push_back(std::to_string(n) + mode);
  return out;
}

// One engine for the whole run, set up as the game is: the layer matrix, a profile of its own
// in a temporary folder, the tweens, silent sound.
struct Rig {
  Rig() {
    setLogEcho(false);
    Screen::setSize(1280, 720);
    reopenAudio("ragblade-bench-silent");
    dir = std::filesystem::temp_directory_path() / ("rb_scene_load_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    store.open((dir / "profile.db").string());
    engine = std::make_unique<Engine>(EngineConfig{"", 1});
    engine->setPrefs(&store);
    engine->addModule(std::make_unique<TweenModule>());
    Settings settings;
    settings.load(engine->assetPath("settings.json"), "", {});
    PhysicsSettings layers;
    std::string error;
    if (PhysicsSettings::fromJson(settings.getJson("physics.layers", Json::object()), layers, &error))
      PhysicsWorld::setDefaultSettings(layers);
  }
  ~Rig() {
    engine.reset();
    store.close();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  PrefStore store;
  std::unique_ptr<Engine> engine;
  double firstLoadMs = -1;
  std::string firstScene;
};

// Made on first use and torn down by main before the program's statics go (the engine's
// teardown still reaches registries of the components).
std::unique_ptr<Rig>& rigHolder() {
  static std::unique_ptr<Rig> holder;
  return holder;
}

Rig& rig() {
  if (!rigHolder()) rigHolder() = std::make_unique<Rig>();
  return *rigHolder();
}

double nowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BM_LoadFightScene(benchmark::State& state, const std::string& scene) {
  Rig& r = rig();
  Engine& e = *r.engine;
  std::string error;
  if (r.firstLoadMs < 0) {
    const double t0 = nowMs();
    if (!e.loadSceneNow(scene, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    r.firstLoadMs = nowMs() - t0;
    r.firstScene = scene;
  }
  if (scene == r.firstScene) state.counters["first_load_ms"] = r.firstLoadMs;
  r.store.setString("StoryLevel", scene.size() <= 2 ? scene : "1");
  for (auto _ : state) {
    state.PauseTiming();
    if (!e.loadSceneNow("Sample", &error)) {  // tears the fight down outside the timing
      state.SkipWithError(error.c_str());
      break;
    }
    state.ResumeTiming();
    if (!e.loadSceneNow(scene, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  size_t objects = 0;
  e.forEachLiveObject([&](GameObject*) { ++objects; });
  state.counters["objects"] = static_cast<double>(objects);
}

const bool registered = [] {
  for (const std::string& scene : fightScenes())
    benchmark::RegisterBenchmark(("BM_LoadFightScene/" + scene).c_str(), BM_LoadFightScene, scene)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.2);
  return true;
}();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  rigHolder().reset();
  benchmark::Shutdown();
  return 0;
}
