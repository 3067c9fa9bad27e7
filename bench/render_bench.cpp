// Frame cost of the offscreen (software) Renderer2D at 1280x720: 200 sprites,
// 40 texts and 10 lines, against the 16.7 ms of a 60 Hz frame. Also the cost of
// rasterising one sprite when it first appears at 4K.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/SpriteLoader.h"

namespace {

using namespace rb;

// A file that fails to load is reported on stderr and skipped, so the list may be partial or
// empty. Callers check for empty, as they use its size as a divisor.
std::vector<SpriteDef> sampleSprites() {
  std::vector<SpriteDef> all;
  for (const char* file : {"fighter.json", "sword.json"}) {
    const SpriteLoadResult r = loadSpriteFile(std::string(RAGBLADE_ASSETS_DIR) + "/sprites/" + file);
    if (!r.ok()) {
      std::fprintf(stderr, "%s\n", r.error.c_str());
      continue;
    }
    all.insert(all.end(), r.sprites.begin(), r.sprites.end());
  }
  return all;
}

constexpr double kFrameBudgetMs = 1000.0 / 60.0;

void BM_SoftwareFrame720(benchmark::State& state) {
  setLogEcho(false);
  const std::vector<SpriteDef> sprites = sampleSprites();
  auto r = Renderer2D::createOffscreen(1280, 720);
  if (!r || sprites.empty()) {
    state.SkipWithError("no renderer or no sample sprites");
    return;
  }
  r->setView({0, 0}, 7.0f);
  TextStyle label;
  // Text drawn with drawText at pixel positions, while the style below is half a unit high for
  // drawTextWorld.
  label.size = 22;
  label.outlineWidth = 2;
  TextStyle world;
  world.size = 0.5f;
  world.hAlign = HAlign::Center;
  // One buffer of 8 points, rewritten for each line so that the loop does not allocate it anew.
  std::vector<Vec2> line(8);
  int frame = 0;
  const std::clock_t cpuStart = std::clock();
  for (auto _ : state) {
    r->beginFrame({0.36f, 0.55f, 0.72f, 1});
    // Ragdoll parts move and turn every frame.
    for (int i = 0; i < 200; ++i) {
      // Each frame adds 0.05 * 37 = 1.85 to the angle and each sprite starts 37 after the one
      // before. fmod keeps the result below a full turn.
      const float t = static_cast<float>(frame) * 0.05f + static_cast<float>(i);
      const Vec2 at{-11.0f + static_cast<float>(i % 20) * 1.15f, -5.5f + static_cast<float>(i / 20) * 1.2f};
      // The sprites repeat in order when fewer than 200 were loaded, and odd ones are drawn
      // flipped.
      r->drawSprite(sprites[i % sprites.size()], Affine2::fromTrs(at, std::fmod(t * 37.0f, 360.0f)),
                    Color::white(), i % 2 == 1);
    }
    // 36 steady labels, 4 that change every frame.
    for (int i = 0; i < 40; ++i) {
      // At frame 10 the last four read x46 to x49, since i itself is added.
      const std::string text = i < 36 ? "Player " + std::to_string(i) : "Combo x" + std::to_string(frame + i);
      // Even labels go to the screen and odd ones to the world, so each path gets two of the
      // changing texts.
      if (i % 2 == 0) {
        r->drawText(text, label, {20.0f + static_cast<float>(i % 8) * 150.0f, 20.0f + static_cast<float>(i / 8) * 30.0f});
      } else {
        r->drawTextWorld(text, world, {-9.0f + static_cast<float>(i % 8) * 2.5f, 4.0f - static_cast<float>(i / 8)});
      }
    }
    for (int i = 0; i < 10; ++i) {
      for (size_t k = 0; k < line.size(); ++k) {
        const float x = -10.0f + static_cast<float>(k) * 2.8f;
        line[k] = {x, -6.0f + static_cast<float>(i) * 1.2f + 0.4f * std::sin(x + static_cast<float>(frame) * 0.1f)};
      }
      r->drawLine(line, 0.08f, {1, 1, 1, 0.8f});
    }
    r->endFrame();
    ++frame;
  }
  const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  // Counts at least one iteration, so the division holds even if none ran.
  const double msPerFrame = cpuMs / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
  state.counters["cpu_ms_per_frame"] = msPerFrame;
  state.counters["pct_of_60hz_frame"] = 100.0 * msPerFrame / kFrameBudgetMs;
  state.counters["sprite_rasters"] = r->stats().spriteRasterizations;
  setLogEcho(true);
}
BENCHMARK(BM_SoftwareFrame720)->Unit(benchmark::kMillisecond);

void BM_RasterizeSpriteAt4k(benchmark::State& state) {
  const std::vector<SpriteDef> sprites = sampleSprites();
  if (sprites.empty()) {
    state.SkipWithError("no sample sprites");
    return;
  }
  // A 4K screen's 2160 rows over 14 units, twice the 7 given to setView above: about 154 pixels
  // per unit.
  const float ppu = 2160.0f / 14.0f;
  // The remainder keeps the index valid with fewer than four sprites; some are then measured
  // twice.
  const SpriteDef& sprite = sprites[static_cast<size_t>(state.range(0)) % sprites.size()];
  state.SetLabel(sprite.name);
  for (auto _ : state) {
    Image img = rasterizeSprite(sprite, ppu);
    // Keeps the compiler from dropping a raster nobody reads. Making and freeing the image are
    // both part of the time.
    benchmark::DoNotOptimize(img.rgba.data());
  }
}
// One run for each of the indices 0 to 3, which are the first sprites in load order.
BENCHMARK(BM_RasterizeSpriteAt4k)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

// Written out in place of BENCHMARK_MAIN so the budget can be printed below the results.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("frame budget at 60 Hz: %.1f ms (compare cpu_ms_per_frame above)\n", kFrameBudgetMs);
  return 0;
}
