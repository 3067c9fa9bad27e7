// CPU time of one frame through the RenderModule with the software (offscreen) renderer at
// 1280x720: 200 turning sprites, 40 labels (4 of them changing every frame), 10 waving lines
// and 2 particle emitters, against the 16.7 ms of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/RenderModule.h"
#include "engine/graphics/Screen.h"
#include "engine/graphics/TextMesh.h"

namespace {

using namespace rb;

// About 16.67 ms. The CPU time per frame is divided by this to give pct_of_60hz_frame, so 100
// there means the whole budget is spent.
constexpr double kFrameBudgetMs = 1000.0 / 60.0;
constexpr int kWidth = 1280, kHeight = 720;

// Builds the scene as JSON text. The camera comes first without a leading comma, so each object
// after it can begin with one. The object names are a contract with the benchmark below, which
// finds lines, labels and emitters by them.
std::string benchScene() {
  const char* art[] = {"head", "torso", "limb", "sword", "demo_ball", "demo_crate", "demo_star", "demo_pill"};
  std::string objects = R"({"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10],
      "components": [{"type": "Camera", "orthographicSize": 7}]})";
  // Ten rows of twenty: i = 199 is column 19, row 9, so it sits at x = 10.85, y = 5.3. The art
  // repeats every 8 sprites, odd ones are flipped, and the turning speeds run from 20 to 69.
  for (int i = 0; i < 200; ++i) {
    const float x = -11.0f + static_cast<float>(i % 20) * 1.15f, y = -5.5f + static_cast<float>(i / 20) * 1.2f;
    objects += R"(, {"name": "S)" + std::to_string(i) + R"(", "position": [)" + std::to_string(x) + ", " +
               std::to_string(y) + R"(], "components": [{"type": "SpriteRenderer", "sprite": ")" + art[i % 8] +
               R"(", "flipX": )" + (i % 2 ? "true" : "false") + R"(}, {"type": "Rotator", "degreesPerSecond": )" +
               std::to_string(20 + i % 50) + "}]}";
  }
  // Eight columns by five rows, ending at (8.5, 0) for i = 39. Every fourth label is outlined,
  // which makes 10 of the 40.
  for (int i = 0; i < 40; ++i) {
    const float x = -9.0f + static_cast<float>(i % 8) * 2.5f, y = 4.0f - static_cast<float>(i / 8);
    objects += R"(, {"name": "t_)" + std::to_string(i) + R"(", "position": [)" + std::to_string(x) + ", " +
               std::to_string(y) + R"(], "components": [{"type": "TextMesh", "text": "Player )" + std::to_string(i) +
               R"(", "size": 0.45, "sortingOrder": 5)" + (i % 4 == 0 ? R"(, "outlineWidth": 0.05)" : "") + "}]}";
  }
  // The lines are created without points, since the timed loop fills them in each frame.
  for (int i = 0; i < 10; ++i)
    objects += R"(, {"name": "L)" + std::to_string(i) +
               R"(", "components": [{"type": "LineRenderer", "width": 0.08, "color": [1, 1, 1, 0.8]}]})";
  // 60 particles a second living 1.5 s come to about 90 at once, below the cap of 150.
  objects += R"(, {"name": "Fountain", "position": [-8, -6], "components": [{"type": "ParticleSystem", "rate": 60,
      "lifetime": 1.5, "speed": [3, 5], "gravity": 4, "maxParticles": 150, "sortingOrder": 3}]})";
  // With a rate of 0, the particles come from the burst alone.
  objects += R"(, {"name": "Pop", "position": [8, 4], "components": [{"type": "ParticleSystem", "rate": 0,
      "bursts": [{"time": 0, "count": 60}], "lifetime": 1, "spread": 360, "duration": 1, "sortingOrder": 3}]})";
  return R"({"objects": [)" + objects + "]}";
}

void BM_RenderModuleFrame720(benchmark::State& state) {
  setLogEcho(false);
  Screen::setSize(kWidth, kHeight);
  Engine engine(EngineConfig{"", 3});
  std::string error;
  if (!engine.loadSceneFromJson("Bench", benchScene(), &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // The cast holds because the module handed over on this very line is a RenderModule.
  auto& module = static_cast<RenderModule&>(engine.addModule(std::make_unique<RenderModule>()));
  std::vector<LineRenderer*> lines;
  std::vector<TextMesh*> changing;
  // The pointers are kept for the whole run, which works because no other scene is loaded after
  // this one. The names must match benchScene, as the result of find is used at once.
  for (int i = 0; i < 10; ++i) lines.push_back(engine.find("L" + std::to_string(i))->getComponent<LineRenderer>());
  // The last four labels, t_36 to t_39, get new text each frame; the other 36 keep theirs.
  for (int i = 36; i < 40; ++i) changing.push_back(engine.find("t_" + std::to_string(i))->getComponent<TextMesh>());
  for (int i = 0; i < 60; ++i) engine.runFrame(1.0f / 60);  // emitters reach their steady count

  int frame = 0;
  // Started after the scene is built and warmed up, so none of that is counted.
  const std::clock_t cpuStart = std::clock();
  for (auto _ : state) {
    for (size_t i = 0; i < lines.size(); ++i) {
      lines[i]->points.resize(8);
      for (int k = 0; k < 8; ++k) {
        const float x = -10.0f + static_cast<float>(k) * 2.8f;
        // The phase moves on by 0.1 each frame, so the geometry differs from frame to frame. The
        // lines lie 1.2 apart, from y = -6 to 4.8.
        lines[i]->points[k] = {x, -6.0f + static_cast<float>(i) * 1.2f + 0.4f * std::sin(x + frame * 0.1f), 0};
      }
    }
    for (size_t i = 0; i < changing.size(); ++i) changing[i]->text = "Combo x" + std::to_string(frame + i);
    engine.runFrame(1.0f / 60);
    // Leaves by break, not return, so the closing code after the loop still runs.
    if (!module.renderOffscreen(kWidth, kHeight)) {
      state.SkipWithError("no offscreen target");
      break;
    }
    ++frame;
  }
  const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  // The floor of 1 keeps the division defined if no iteration was counted.
  const double msPerFrame = cpuMs / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
  state.counters["cpu_ms_per_frame"] = msPerFrame;
  state.counters["pct_of_60hz_frame"] = 100.0 * msPerFrame / kFrameBudgetMs;
  state.counters["particles"] = static_cast<double>(
      engine.find("Fountain")->getComponent<ParticleSystem>()->ParticleCount() +
      engine.find("Pop")->getComponent<ParticleSystem>()->ParticleCount());
  setLogEcho(true);
}
BENCHMARK(BM_RenderModuleFrame720)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("frame budget at 60 Hz: %.1f ms (compare cpu_ms_per_frame above)\n", kFrameBudgetMs);
  return 0;
}
