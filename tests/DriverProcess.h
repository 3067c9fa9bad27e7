#pragma once
// A running game driven through its `--drive` line protocol, a pipe each way: the session tests
// play through the real executable one command at a time. argv is the whole command line, the
// program first (the game, or a wrapper such as xvfb-run); the game's stderr is discarded.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace rb::test {

class DriverProcess {
public:
  using Json = nlohmann::json;

  explicit DriverProcess(std::vector<std::string> argv) {
    int in[2], out[2];
    if (argv.empty() || ::pipe(in) != 0 || ::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      std::freopen("/dev/null", "w", stderr);
      ::close(in[1]);
      ::close(out[0]);
      std::vector<char*> raw;
      for (std::string& a : argv) raw.push_back(a.data());
      raw.push_back(nullptr);
      ::execvp(raw[0], raw.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    to_ = ::fdopen(in[1], "w");
    from_ = ::fdopen(out[0], "r");
  }
  ~DriverProcess() {
    if (to_) std::fclose(to_);
    if (from_) std::fclose(from_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  DriverProcess(const DriverProcess&) = delete;
  DriverProcess& operator=(const DriverProcess&) = delete;

  bool running() const { return to_ && from_; }
  // Ends the process at once, as a crash or the system would.
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  // One command and its answer; an empty object when the process has gone, a discarded value
  // when the answer is not JSON.
  Json send(const Json& command) {
    if (!running()) return Json::object();
    const std::string line = command.dump() + "\n";
    std::fputs(line.c_str(), to_);
    std::fflush(to_);
    std::string answer;
    for (int ch; (ch = std::fgetc(from_)) != EOF && ch != '\n';) answer.push_back(static_cast<char>(ch));
    return Json::parse(answer, nullptr, false);
  }

  // Conveniences over send().
  Json field(const std::string& object, const std::string& component, const std::string& name) {
    return send({{"cmd", "get"}, {"object", object}, {"component", component}, {"field", name}});
  }
  bool exists(const std::string& object) { return send({{"cmd", "object"}, {"name", object}}).value("ok", false); }
  struct Point {
    double x = 0, y = 0;
  };
  Point at(const std::string& object) {
    const Json o = send({{"cmd", "object"}, {"name", object}});
    if (!o.value("ok", false)) return {};
    return {o["object"]["position"][0].get<double>(), o["object"]["position"][1].get<double>()};
  }
  Json pref(const std::string& key) { return send({{"cmd", "pref"}, {"key", key}}); }

private:
  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
};

}  // namespace rb::test
