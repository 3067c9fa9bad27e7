#pragma once
// The automation driver: one JSON command per line in, one JSON answer per line out.
// The project's end-to-end test interface; docs/DRIVER.md lists the commands.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/JsonValue.h"
#include "engine/core/Reflection.h"

namespace rb {

class Engine;
class GameObject;
class PrefStore;

// Reads one command's arguments. Each reader answers false on the first problem and keeps it
// as an error that names the command: frames: expected "n": a count of frames.
class CommandArgs {
public:
  explicit CommandArgs(const Json& command);

  const std::string& command() const { return name_; }
  bool has(const char* key) const { return c_.contains(key) && !c_[key].is_null(); }
  const Json& raw(const char* key) const { return c_[key]; }

  bool text(const char* key, std::string& out, const char* what);
  // A whole number from 0.
  bool count(const char* key, int& out, const char* what);
  // A finite number in [min, max]; fallback when the key is absent (none: required).
  bool number(const char* key, double& out, const char* what, std::optional<double> fallback = {},
              double min = 0, double max = 1e9);
  bool flag(const char* key, bool& out, const char* what, std::optional<bool> fallback = {});
  // Any JSON value (present, null included).
  bool value(const char* key, Json& out, const char* what);

  // The error answer for the first problem (or for this message).
  Json fail() const;
  Json fail(const std::string& message) const;

private:
  bool expected(const char* key, const char* what);

  const Json& c_;
  std::string name_;
  std::string error_;
};

class Driver {
public:
  using Handler = std::function<Json(const Json& command)>;

  Driver(Engine& engine, PrefStore* prefs, float frameSeconds);

  // Answers one command line; never throws. Sets quitRequested() on "quit".
  std::string handleLine(const std::string& line);
  Json handle(const Json& command);
  bool quitRequested() const { return quit_; }

  // Commands by name; the layers that own them add input, screenshots, events and so on.
  void addCommand(const std::string& name, Handler handler);
  std::vector<std::string> commandNames() const;
  // Called after every frame the driver runs (for example to advance the local clock).
  void setAfterFrame(std::function<void(float)> fn) { afterFrame_ = std::move(fn); }
  // Extra fields for the "time" answer.
  void setTimeExtras(std::function<void(Json&)> fn) { timeExtras_ = std::move(fn); }
  // A game in a window keeps its own real-time frames: each frame a command waits for is one
  // of those, run by this function. Seconds and time-outs then count real time.
  void setFrameRunner(std::function<void()> runOneFrame) { frameRunner_ = std::move(runOneFrame); }
  bool realTime() const { return static_cast<bool>(frameRunner_); }

  void runFrames(int n);
  float frameSeconds() const { return dt_; }

  // An object by name (the first active one, as the game finds it) or by address ("/Root/child",
  // "/Menu/Achievements/b_achi[3]"; inactive parts too). Null with a message in error.
  GameObject* resolveObject(const std::string& nameOrPath, std::string* error = nullptr) const;
  // resolveObject for reference arguments and field values.
  ObjectLookup lookup() const;
  static Json describeObject(const GameObject& o);
  static Json ok(Json fields = Json::object());
  static Json error(const std::string& message);

private:
  void addBuiltInCommands();
  Json frameInfo() const;
  // Runs frames until done() holds or limit seconds (unscaled) have passed; false at the limit.
  bool runUntil(const std::function<bool()>& done, double limitSeconds, int* framesRun);
  GameObject* objectArg(CommandArgs& a, const char* key, std::string* error) const;
  Component* componentArg(CommandArgs& a, GameObject& o, std::string* error) const;

  Json cmdFrames(const Json& c);
  Json cmdSeconds(const Json& c);
  Json cmdWaitFor(const Json& c, bool scene);
  Json cmdLoad(const Json& c);
  Json cmdObject(const Json& c);
  Json cmdFind(const Json& c);
  Json cmdGetSet(const Json& c, bool set);
  Json cmdSend(const Json& c);
  Json cmdCall(const Json& c);
  Json cmdPref(const Json& c);
  Json cmdPrefs(const Json& c);
  Json cmdSetPref(const Json& c);
  Json cmdTime(const Json& c);
  Json cmdTimeScale(const Json& c);
  Json cmdLog(const Json& c);

  Engine& engine_;
  PrefStore* prefs_;
  float dt_;
  bool quit_ = false;
  std::map<std::string, Handler> commands_;
  std::function<void(float)> afterFrame_;
  std::function<void(Json&)> timeExtras_;
  std::function<void()> frameRunner_;
};

}  // namespace rb
