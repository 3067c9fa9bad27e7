// Driver lines against a small running scene: any line gets an answer, never a crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/driver/Driver.h"
#include "engine/input/Input.h"
#include "engine/input/InputCommands.h"
#include "engine/prefs/PrefStore.h"

namespace {

const char* kScene = R"({"objects": [
  {"name": "Floor", "position": [0, -3], "components": [{"type": "BoxCollider2D", "size": [20, 1]}]},
  {"name": "Ball", "position": [0, 2], "components": [
    {"type": "RigidBody2D"}, {"type": "CircleCollider2D", "radius": 0.5}, {"type": "SpriteRenderer"}]},
  {"name": "Twin", "children": [{"name": "Leaf"}, {"name": "Leaf"}]}
]})";

struct Harness {
  rb::Engine engine{rb::EngineConfig{"", 1}};
  rb::PrefStore prefs;
  std::unique_ptr<rb::Driver> driver;
  int handled = 0;

  Harness() {
    rb::setLogEcho(false);
    prefs.open("");  // in memory: nothing touches the disk
    engine.setPrefs(&prefs);
    engine.addModule(std::make_unique<rb::Input>());
    driver = std::make_unique<rb::Driver>(engine, &prefs, 1.0f / 60);
    rb::registerInputCommands(*driver);
    reload();
  }
  void reload() { engine.loadSceneFromJson("Fuzz", kScene, nullptr); }
};

// Frame-running commands are the engine's work, not the line handling's: keep them short.
bool tooSlow(const nlohmann::json& c) {
  if (!c.is_object()) return false;
  for (const char* k : {"n", "s", "timeout"})
    if (c.contains(k) && c[k].is_number() && c[k].get<double>() > 5) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Harness& h = *new Harness();  // never destroyed, as the engine must not outlive its registry
  const std::string line(reinterpret_cast<const char*>(data), size);
  const nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
  if (!parsed.is_discarded() && tooSlow(parsed)) return 0;
  const std::string answer = h.driver->handleLine(line);
  if (nlohmann::json::parse(answer, nullptr, false).is_discarded()) __builtin_trap();  // every answer is JSON
  if (++h.handled % 200 == 0) h.reload();
  rb::takeLogLines();
  return 0;
}
