// The offscreen frame (the screenshot path: SDL's software renderer onto a surface, through our
// own rasters) of a real fight scene, TrainingRoom and story level "3", at 1280x720 and
// 2340x1080. The engine is set up as the game sets it up (settings, physics layers, a profile,
// tweens, input, silent audio); each timed frame is one engine frame of 1/60 s and the frame
// drawn offscreen, 60 of them after 30 warm-up frames so rasters are made and static layers composed.
// CPU is the whole process's (CLOCK_PROCESS_CPUTIME_ID), since rasters are made on worker
// threads. Counters: the whole frame, the drawing alone and the engine frame alone, in ms, and
// the static-layer tiles composed per frame.
// bench/run_frames.sh puts these beside the floor program run under the dummy video driver.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/graphics/RenderModule.h"
#include "engine/graphics/Screen.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Renderer2D.h"
#include "engine/tween/TweenModule.h"

namespace {

using namespace rb;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmFrames = 30;

double processCpuMs() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// A profile of its own in a temporary folder, so the player's is never touched.
std::string scratchProfile() {
  static const std::string path = [] {
    char dir[] = "/tmp/ragblade-frame-bench-XXXXXX";
    const char* made = mkdtemp(dir);
    return std::string(made ? made : "/tmp") + "/profile.db";
  }();
  return path;
}

void BM_OffscreenFrame(benchmark::State& state, const std::string& scene, int width, int height) {
  setLogEcho(false);
  reopenAudio("ragblade-bench-silent");
  Screen::setSize(width, height);
  Engine engine(EngineConfig{"", 1});
  Platform& p = platform();
  p.settings.load(engine.assetPath("settings.json"), "", {});
  PhysicsSettings layers;
  std::string error;
  if (PhysicsSettings::fromJson(p.settings.getJson("physics.layers", Json::object()), layers, &error))
    PhysicsWorld::setDefaultSettings(layers);
  PrefStore prefs;
  prefs.open(scratchProfile(), nullptr);
  engine.setPrefs(&prefs);
  engine.addModule(std::make_unique<Input>());
  engine.addModule(std::make_unique<TweenModule>());
  auto& render = static_cast<RenderModule&>(engine.addModule(std::make_unique<RenderModule>()));
  if (!engine.loadSceneList(&error) || !engine.loadSceneNow(scene, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (int i = 0; i < kWarmFrames; ++i) {
    engine.runFrame(kFrame);
    if (!render.renderOffscreen(width, height)) {
      state.SkipWithError("no offscreen target");
      return;
    }
  }
  double simMs = 0, drawMs = 0;
  const int tilesBefore = render.renderOffscreen(width, height)->stats().layerTilesBuilt;
  int tilesAfter = tilesBefore;
  for (auto _ : state) {
    const double c0 = processCpuMs();
    engine.runFrame(kFrame);
    const double c1 = processCpuMs();
    const Renderer2D* drawn = render.renderOffscreen(width, height);
    const double c2 = processCpuMs();
    if (drawn) tilesAfter = drawn->stats().layerTilesBuilt;
    simMs += c1 - c0;
    drawMs += c2 - c1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frame_cpu_ms"] = (simMs + drawMs) / n;
  state.counters["draw_cpu_ms"] = drawMs / n;
  state.counters["engine_cpu_ms"] = simMs / n;
  // Static-layer tiles composed per timed frame: near 0 while the camera only moves.
  state.counters["tiles_built_per_frame"] = (tilesAfter - tilesBefore) / n;
  engine.setPrefs(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  for (const char* scene : {"TrainingRoom", "3"})
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{2340, 1080}})
      benchmark::RegisterBenchmark(
          ("BM_OffscreenFrame/" + std::string(scene) + "/" + std::to_string(w) + "x" + std::to_string(h)).c_str(),
          [scene = std::string(scene), w = w, h = h](benchmark::State& s) { BM_OffscreenFrame(s, scene, w, h); })
          ->Iterations(60)
          ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
