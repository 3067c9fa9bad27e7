#pragma once
// The automation driver: one JSON command per line in, one JSON answer per line out.
// The project's end-to-end test interface; docs/DRIVER.md lists the commands.
#include <functional>
#include <map>
#include <string>

#include "engine/core/Reflection.h"

namespace rb {

class Engine;
class GameObject;
class PrefStore;

class Driver {
public:
  using Handler = std::function<Json(const Json& command)>;

  Driver(Engine& engine, PrefStore* prefs, float frameSeconds);

  // Answers one command line; never throws. Sets quitRequested() on "quit".
  std::string handleLine(const std::string& line);
  Json handle(const Json& command);
  bool quitRequested() const { return quit_; }

  // Further commands (input, screenshots, events) are added by the layers that own them.
  void addCommand(const std::string& name, Handler handler);
  // Called after every frame the driver runs (for example to advance the local clock).
  void setAfterFrame(std::function<void(float)> fn) { afterFrame_ = std::move(fn); }
  // Extra fields for the "time" answer.
  void setTimeExtras(std::function<void(Json&)> fn) { timeExtras_ = std::move(fn); }

  void runFrames(int n);
  float frameSeconds() const { return dt_; }

  // An object by name (as the game finds it) or by path ("/Root/child", inactive parts too).
  GameObject* resolveObject(const std::string& nameOrPath) const;
  static Json describeObject(const GameObject& o);
  static Json ok(Json fields = Json::object());
  static Json error(const std::string& message);

private:
  Json frameInfo() const;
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
  Json cmdLog(const Json& c);

  Engine& engine_;
  PrefStore* prefs_;
  float dt_;
  bool quit_ = false;
  std::map<std::string, Handler> commands_;
  std::function<void(float)> afterFrame_;
  std::function<void(Json&)> timeExtras_;
};

}  // namespace rb
