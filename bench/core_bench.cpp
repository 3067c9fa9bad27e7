// Engine core costs: the per-frame step per component, and copying a template.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace {

// A component with a small, realistic per-frame job.
class Ticker : public rb::Component {
  RB_COMPONENT(Ticker)
public:
  float speed = 1;
  float phase = 0;
  // The template benchmark points this at the template's root, so each copied part also carries a
  // reference into its own tree.
  rb::Handle<rb::GameObject> other;
  void update() override {
    phase += speed * rb::engine().time().deltaTime();
    // One subtraction is enough while a step adds at most 1; at speed 1 and 1/60 s it adds about
    // 0.017.
    if (phase > 1) phase -= 1;
  }
};
RB_REGISTER(Ticker) { t.field("speed", &Ticker::speed).field("phase", &Ticker::phase).field("other", &Ticker::other); }

void BM_UpdatePerComponent(benchmark::State& state) {
  rb::setLogEcho(false);
  rb::Engine engine(rb::EngineConfig{"", 1});
  constexpr int kObjects = 1000, kPerObject = 3;
  for (int i = 0; i < kObjects; ++i) {
    rb::GameObject* o = engine.createObject("o" + std::to_string(i));
    for (int k = 0; k < kPerObject; ++k) o->addComponent<Ticker>();
  }
  engine.runFrame(1.0f / 60.0f);  // starts
  for (auto _ : state) engine.runFrame(1.0f / 60.0f);
  // The rate is inverted, giving seconds per component per frame: a 30 us frame over 3000
  // components reads 1e-8, or 10 ns.
  state.counters["ns_per_component_frame"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kObjects * kPerObject,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdatePerComponent)->Unit(benchmark::kMicrosecond);

void BM_CopyTwentyObjectTemplate(benchmark::State& state) {
  rb::setLogEcho(false);
  rb::Engine engine(rb::EngineConfig{"", 1});
  rb::GameObject* root = engine.createObject("Template");
  rb::GameObject* parent = root;
  for (int i = 1; i < 20; ++i) {
    // Every fourth part starts a new branch at the root and the others extend the last one: 1-2-3,
    // then 4-5-6-7, so the tree is at most four levels deep below the root.
    rb::GameObject* o = engine.createObject("part" + std::to_string(i), i % 4 == 0 ? root : parent);
    o->setLocalPosition({0.5f, 0.1f * i, 0});
    Ticker* t = o->addComponent<Ticker>();
    t->other = root;
    parent = o;
  }
  root->setActive(false);
  std::vector<rb::GameObject*> copies;
  for (auto _ : state) {
    rb::GameObject* c = engine.instantiate(root, rb::Vec3{1, 2, 0}, rb::Quat());
    benchmark::DoNotOptimize(c);
    // Only instantiate is timed; each copy is destroyed, and a zero-length frame run, with the
    // clock stopped.
    state.PauseTiming();
    engine.destroy(c);
    engine.runFrame(0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CopyTwentyObjectTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
