// Ragblade: the game, the automation driver (--drive) and tools.
#include <cstdio>
#include <iostream>
#include <string>

#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/driver/Driver.h"
#include "engine/prefs/PrefStore.h"

namespace {

int runDriver(const rb::Options& options) {
  rb::EngineConfig config;
  config.seed = options.seed ? options.seed : 1;
  rb::Engine engine(config);

  rb::PrefStore prefs;
  std::string message;
  prefs.open(options.profile.empty() ? rb::PrefStore::defaultPath() : options.profile, &message);
  engine.setPrefs(&prefs);

  std::string error;
  if (!engine.loadSceneList(&error)) {
    std::fprintf(stderr, "ragblade: %s\n", error.c_str());
    return 2;
  }
  const std::string start = !options.scene.empty() ? options.scene
                          : engine.sceneList().empty() ? std::string() : engine.sceneList().front();
  if (start.empty() || !engine.loadSceneNow(start, &error)) {
    std::fprintf(stderr, "ragblade: cannot load the start scene: %s\n", error.c_str());
    return 2;
  }

  rb::Driver driver(engine, &prefs, options.dt);
  std::string line;
  while (!driver.quitRequested() && std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::cout << driver.handleLine(line) << '\n' << std::flush;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  rb::Options options;
  std::string error;
  if (!rb::parseOptions(argc, argv, options, error)) {
    if (!error.empty()) std::fprintf(stderr, "ragblade: %s\n", error.c_str());
    std::fputs(rb::usageText(), stderr);
    return error.empty() ? 0 : 2;
  }
  // Until the window exists, every run is a driver run.
  return runDriver(options);
}
