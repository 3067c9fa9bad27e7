// Ragblade: the game in a window, or driven by automation (--drive on stdin, --drive-socket).
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "app/Options.h"
#include "app/Sim.h"
#include "app/Window.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioCommands.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/DatePattern.h"
#include "engine/device/DeviceCommands.h"
#include "engine/device/Toast.h"
#include "engine/driver/Driver.h"
#include "engine/driver/DriverChannels.h"
#include "engine/graphics/GraphicsCommands.h"
#include "engine/graphics/RenderModule.h"
#include "engine/graphics/Screen.h"
#include "engine/graphics/SpriteLibrary.h"
#include "engine/input/Input.h"
#include "engine/input/InputCommands.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefStore.h"
#include "engine/tween/TweenModule.h"
#include "services/ads/AdsCommands.h"
#include "services/analytics/AnalyticsCommands.h"
#include "services/analytics/AnalyticsSdk.h"

namespace {

constexpr const char* kClockPattern = "yyyy-MM-ddTHH:mm:ss";

// A message for the player on stderr, which the sound device's probing on its worker may be
// holding for a moment (see rb::openAudioAhead).
void sayError(const std::string& text) {
  const std::lock_guard<std::mutex> hold(rb::stderrLock());
  std::fputs(("ragblade: " + text + "\n").c_str(), stderr);
}

// Settings, clock, profile, physics layers and the analytics file: the same for every mode.
bool setUpPlatform(const rb::Options& options, rb::Engine& engine, rb::PrefStore& prefs) {
  rb::Platform& p = rb::platform();
  std::vector<std::string> overrides;
  for (const auto& [k, v] : options.settings) overrides.push_back(k + "=" + v);
  p.settings.load(engine.assetPath("settings.json"), rb::Settings::userPath(), overrides);

  if (!options.now.empty()) {
    const auto start = rb::parseDate(options.now, kClockPattern);
    if (!start || !p.clock.setNow(*start)) {
      sayError("--now expects YYYY-MM-DDTHH:MM:SS, got " + options.now);
      return false;
    }
  }

  const std::string profilePath = options.profile.empty() ? rb::PrefStore::defaultPath() : options.profile;
  prefs.open(profilePath, nullptr);
  // Values stay in memory for the run either way; the player must know they will not last.
  prefs.setOnSaveFailure([](const std::string& path) {
    rb::Toast::show("Progress cannot be saved to " + path);
  });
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
    sayError(error);
    return false;
  }
  const std::string start = !options.scene.empty() ? options.scene
                          : engine.sceneList().empty() ? std::string() : engine.sceneList().front();
  if (start.empty() || !engine.loadSceneNow(start, &error)) {
    sayError("cannot load the start scene: " + error);
    return false;
  }
  return true;
}

void addDriverCommands(rb::Driver& driver) {
  driver.setAfterFrame([](float dt) { rb::platform().clock.advance(dt); });
  driver.setTimeExtras([](rb::Json& j) { j["clock"] = rb::formatDate(rb::platform().clock.now(), kClockPattern); });
  driver.addCommand("clock", [](const rb::Json& c) {
    rb::CommandArgs a(c);
    std::string now;
    if (!a.text("now", now, "YYYY-MM-DDTHH:MM:SS")) return a.fail();
    const auto when = rb::parseDate(now, kClockPattern);
    if (!when || !rb::platform().clock.setNow(*when)) return a.fail("not a valid date and time");
    return rb::Driver::ok(rb::Json{{"clock", rb::formatDate(rb::platform().clock.now(), kClockPattern)}});
  });
  driver.addCommand("toast", [](const rb::Json&) {
    const rb::ToastState s = rb::Toast::current();
    return rb::Driver::ok(rb::Json{{"text", s.text}, {"remaining", s.remaining}, {"alpha", s.alpha}});
  });
  rb::registerGraphicsCommands(driver);
  rb::registerInputCommands(driver);
  rb::registerAnalyticsCommands(driver);
  rb::registerAdsCommands(driver);
  rb::registerAudioCommands(driver);
  rb::registerDeviceCommands(driver, rb::platform().device);
}

// A stop asked for by a signal: the loops end and the socket file is removed on the way out.
volatile std::sig_atomic_t g_stopSignal = 0;

void onStopSignal(int) { g_stopSignal = 1; }

void catchStopSignals() {
  struct sigaction sa {};
  sa.sa_handler = onStopSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no restart: a wait for input ends at once
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

// The game's own frames in real time: frame time from the clock, capped so a stall never
// becomes a leap. Paced to at most fps frames a second when fps > 0.
class RealTimeFrames {
public:
  RealTimeFrames(rb::Engine& engine, int fps) : engine_(engine), fps_(fps) {}
  void run() {
    using namespace std::chrono;
    if (fps_ > 0) std::this_thread::sleep_until(last_ + duration_cast<Clock::duration>(duration<double>(1.0 / fps_)));
    const auto now = Clock::now();
    const float dt = std::min(duration<float>(now - last_).count(), 0.1f);
    last_ = now;
    engine_.runFrame(dt);
    rb::platform().clock.advance(dt);
  }

private:
  using Clock = std::chrono::steady_clock;
  rb::Engine& engine_;
  int fps_;
  Clock::time_point last_ = Clock::now();
};

// The sprite files (a hundred, parsed on threads of their own) are read on a worker while the
// window's renderer opens, which is mostly the display's GL setting itself up; the scene's
// first starts then find them read. Nothing else touches the sprite library until it is joined.
class SpritesAhead {
public:
  void start() {
    worker_ = std::thread([] { rb::SpriteLibrary::shared().find("softDot"); });  // reads every file
  }
  void join() {
    if (worker_.joinable()) worker_.join();
  }
  ~SpritesAhead() { join(); }

private:
  std::thread worker_;
};

int run(const rb::Options& options) {
  // Probing for the sound device takes milliseconds; it runs beside the profile, the window and
  // the scene load, and the first sound (often a creation hook of the scene) takes the result.
  // With a window it starts once the window is open (below).
  const bool windowed = !options.drive || options.window;
  if (!windowed) rb::openAudioAhead();
  rb::EngineConfig config;
  const bool driven = options.drive || !options.driveSocket.empty();
  config.seed = options.seed ? options.seed : (driven ? 1 : 0);
  rb::Engine engine(config);
  rb::PrefStore prefs;
  if (!setUpPlatform(options, engine, prefs)) return 2;

  rb::WindowModule* window = nullptr;
  SpritesAhead sprites;
  if (windowed) {
    window = static_cast<rb::WindowModule*>(&engine.addModule(std::make_unique<rb::WindowModule>()));
    std::string error;
    if (!window->open("Ragblade", options.screenWidth, options.screenHeight, &error)) {
      sayError(error + "\n(use --drive to run without a window)");
      return 2;
    }
    // Opening the window may fork a helper (SDL starting the D-Bus session bus); a child forked
    // while a worker holds an allocator lock can hang on it (seen under AddressSanitizer), so
    // the workers start only now, beside the renderer's creation.
    sprites.start();
    rb::openAudioAhead();
  } else {
    rb::Screen::setSize(options.screenWidth, options.screenHeight);
  }
  engine.addModule(std::make_unique<rb::Input>());
  engine.addModule(std::make_unique<rb::TweenModule>());
  // The sound device was opened on a worker meanwhile (see run()); each sound is made when first
  // played, the music as it streams.
  engine.addModule(std::make_unique<rb::AudioModule>());
  auto* render = static_cast<rb::RenderModule*>(&engine.addModule(std::make_unique<rb::RenderModule>()));
  if (window && !render->attachWindow(window->window())) return 2;
  sprites.join();

  if (!driven) {
    if (!loadStartScene(options, engine)) return 2;
    // Without vsync nothing waits for the display: hold the frame rate at the display's own.
    const bool paced = !render->windowRenderer()->hasVsync();
    RealTimeFrames frames(engine, paced ? window->refreshRate() : 0);
    while (!window->quitRequested()) frames.run();
    return 0;
  }

  // Driven: the driver is there before the start scene, so what that scene reports is kept.
  rb::Driver driver(engine, &prefs, options.dt);
  addDriverCommands(driver);
  rb::DriverChannels channels;
  if (!options.driveSocket.empty()) {
    std::string error;
    if (!channels.listen(options.driveSocket, &error)) {
      sayError(error);
      return 2;
    }
    catchStopSignals();
  }
  if (options.drive) channels.addStdio();
  if (!loadStartScene(options, engine)) return 2;

  const auto answer = [&driver](const std::string& line) { return driver.handleLine(line); };
  const auto stop = [&] { return driver.quitRequested() || g_stopSignal || (window && window->quitRequested()); };
  if (options.drive) {
    // Frames run only when a command asks for them.
    while (!stop() && channels.open()) channels.serve(-1, answer, stop);
    return 0;
  }
  // A game in its window runs its own frames and answers commands between them.
  RealTimeFrames frames(engine, 60);
  driver.setFrameRunner([&frames] { frames.run(); });
  while (!stop()) {
    frames.run();
    channels.serve(0, answer, stop);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  rb::Options options;
  std::string error;
  if (!rb::parseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "ragblade: %s\n", error.c_str());
    std::fputs(rb::usageText(), stderr);
    std::fputs("Try ragblade --help for every option and the controls.\n", stderr);
    return 2;
  }
  if (options.help) {
    std::fputs(rb::helpText(), stdout);
    return 0;
  }
  if (options.version) {
    std::puts(rb::versionText());
    return 0;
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
