// Settings files and command-line overrides: read or refused with a log line, never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/device/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (rb::setLogEcho(false), true);
  (void)quiet;
  static const std::string path = "/tmp/ragblade-fuzz-settings-" + std::to_string(::getpid()) + ".json";
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  rb::Settings s;
  s.loadFile(path, true);
  s.applyOverride(text);
  (void)s.getInt("a.b");
  (void)s.getString("a");
  rb::takeLogLines();
  return 0;
}
