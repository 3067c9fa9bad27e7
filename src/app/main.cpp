// Ragblade: the game in a window, or the automation driver (--drive).
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "app/Options.h"
#include "app/Sim.h"
#include "app/Window.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/DatePattern.h"
#include "engine/device/Toast.h"
#include "engine/driver/Driver.h"
#include "engine/graphics/GraphicsCommands.h"
#include "engine/graphics/RenderModule.h"
#include "engine/graphics/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputCommands.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefStore.h"
#include "engine/tween/TweenModule.h"
#include "services/analytics/AnalyticsCommands.h"
#include "services/analytics/AnalyticsSdk.h"

namespace {

constexpr const char* kClockPattern = "yyyy-MM-ddTHH:mm:ss";

// Settings, clock, profile, physics layers and the analytics file: the same for every mode.
bool setUpPlatform(const rb::Options& options, rb::Engine& engine, rb::PrefStore& prefs) {
  rb::Platform& p = rb::platform();
  std::vector<std::string> overrides;
  for (const auto& [k, v] : options.settings) overrides.push_back(k + "=" + v);
  p.settings.load(engine.assetPath("settings.json"), rb::Settings::userPath(), overrides);

  if (!options.now.empty()) {
    const auto start = rb::parseDate(options.now, kClockPattern);
    if (!start || !p.clock.setNow(*start)) {
      std::fprintf(stderr, "ragblade: --now expects YYYY-MM-DDTHH:MM:SS, got %s\n", options.now.c_str());
      return false;
    }
  }

  const std::string profilePath = options.profile.empty() ? rb::PrefStore::defaultPath() : options.profile;
  prefs.open(profilePath, nullptr);
  engine.setPrefs(&prefs);

  rb::PhysicsSettings layers;
  std::string error;
  const rb::Json layerJson = p.settings.getJson("physics.layers", rb::Json::object());
  if (rb::PhysicsSettings::fromJson(layerJson, layers, &error)) rb::PhysicsWorld::setDefaultSettings(layers);
  else rb::logLine("settings: physics.layers: " + error);

  // Analytics events go beside a profile given on the command line, unless a setting names a file.
  std::string eventsPath = p.settings.getString("analytics.path");
  if (eventsPath.empty() && !options.profile.empty()) {
    const size_t slash = profilePath.find_last_of('/');
    eventsPath = (slash == std::string::npos ? std::string(".") : profilePath.substr(0, slash)) + "/events.jsonl";
  }
  if (!eventsPath.empty()) rb::AnalyticsSdk::shared().setFilePath(eventsPath);
  return true;
}

bool loadStartScene(const rb::Options& options, rb::Engine& engine) {
  std::string error;
  if (!engine.loadSceneList(&error)) {
    std::fprintf(stderr, "ragblade: %s\n", error.c_str());
    return false;
  }
  const std::string start = !options.scene.empty() ? options.scene
                          : engine.sceneList().empty() ? std::string() : engine.sceneList().front();
  if (start.empty() || !engine.loadSceneNow(start, &error)) {
    std::fprintf(stderr, "ragblade: cannot load the start scene: %s\n", error.c_str());
    return false;
  }
  return true;
}

void addDriverCommands(rb::Driver& driver) {
  driver.setAfterFrame([](float dt) { rb::platform().clock.advance(dt); });
  driver.setTimeExtras([](rb::Json& j) { j["clock"] = rb::formatDate(rb::platform().clock.now(), kClockPattern); });
  driver.addCommand("clock", [](const rb::Json& c) {
    if (!c.contains("now") || !c["now"].is_string())
      return rb::Driver::error("clock: expected \"now\": YYYY-MM-DDTHH:MM:SS");
    const auto when = rb::parseDate(c["now"].get<std::string>(), kClockPattern);
    if (!when || !rb::platform().clock.setNow(*when)) return rb::Driver::error("clock: not a valid date and time");
    return rb::Driver::ok(rb::Json{{"clock", rb::formatDate(rb::platform().clock.now(), kClockPattern)}});
  });
  driver.addCommand("toast", [](const rb::Json&) {
    const rb::ToastState s = rb::Toast::current();
    return rb::Driver::ok(rb::Json{{"text", s.text}, {"remaining", s.remaining}, {"alpha", s.alpha}});
  });
  rb::registerGraphicsCommands(driver);
  rb::registerInputCommands(driver);
  rb::registerAnalyticsCommands(driver);
}

int run(const rb::Options& options) {
  rb::EngineConfig config;
  config.seed = options.seed ? options.seed : (options.drive ? 1 : 0);
  rb::Engine engine(config);
  rb::PrefStore prefs;
  if (!setUpPlatform(options, engine, prefs)) return 2;

  const bool windowed = !options.drive || options.window;
  rb::WindowModule* window = nullptr;
  if (windowed) {
    window = static_cast<rb::WindowModule*>(&engine.addModule(std::make_unique<rb::WindowModule>()));
    std::string error;
    if (!window->open("Ragblade", options.screenWidth, options.screenHeight, &error)) {
      std::fprintf(stderr, "ragblade: %s\n(use --drive to run without a window)\n", error.c_str());
      return 2;
    }
  } else {
    rb::Screen::setSize(options.screenWidth, options.screenHeight);
  }
  engine.addModule(std::make_unique<rb::Input>());
  engine.addModule(std::make_unique<rb::TweenModule>());
  rb::audio();  // opens the device (or runs silently) and makes the game's sounds up front
  auto* render = static_cast<rb::RenderModule*>(&engine.addModule(std::make_unique<rb::RenderModule>()));
  if (window && !render->attachWindow(window->window())) return 2;
  if (!loadStartScene(options, engine)) return 2;

  if (options.drive) {
    rb::Driver driver(engine, &prefs, options.dt);
    addDriverCommands(driver);
    std::string line;
    while (!driver.quitRequested() && std::getline(std::cin, line)) {
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      std::cout << driver.handleLine(line) << '\n' << std::flush;
      if (window && window->quitRequested()) break;
    }
    return 0;
  }

  // The game: frame time from the clock, capped so a stall never becomes a leap.
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  // Without vsync nothing waits for the display: hold the frame rate at the display's own.
  const bool paced = !render->windowRenderer()->hasVsync();
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / window->refreshRate()));
  auto due = Clock::now();
  while (!window->quitRequested()) {
    const auto now = Clock::now();
    const float dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
    last = now;
    engine.runFrame(dt);
    rb::platform().clock.advance(dt);
    if (paced) {
      due = std::max(due + period, Clock::now());  // a late frame does not make the next ones rush
      std::this_thread::sleep_until(due);
    }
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
  if (!options.subcommand.empty() && options.subcommand != "sim") {
    std::fprintf(stderr, "ragblade: unknown command %s\n", options.subcommand.c_str());
    std::fputs(rb::usageText(), stderr);
    return 2;
  }
  const int rc = options.subcommand == "sim" ? rb::runSim(options) : run(options);
  rb::shutdownAudio();
  return rc;
}
