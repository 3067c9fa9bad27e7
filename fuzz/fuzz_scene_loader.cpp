// Scene files: any text loads or fails with a message, and a failed load leaves the running
// scene alone.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Never destroyed: at exit the engine would outlive the object registry it unhooks from.
  static rb::Engine& engine = *new rb::Engine(rb::EngineConfig{"", 1});
  static bool quiet = (rb::setLogEcho(false), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  engine.loadSceneFromJson("Before", R"({"objects": [{"name": "Keep"}]})", &error);
  if (!engine.loadSceneFromJson("Fuzz", text, &error)) {
    if (error.empty() || !engine.find("Keep")) __builtin_trap();
  } else {
    engine.runFrame(1.0f / 60);
  }
  rb::takeLogLines();
  return 0;
}
