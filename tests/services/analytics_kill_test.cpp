// The events file when the game is killed: a child reports events in a loop, acknowledging each
// over a pipe, and is killed with SIGKILL at a random moment; rounds append to one file, so each
// round also opens the file the previous kill left.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "services/analytics/Analytics.h"
#include "services/analytics/AnalyticsSdk.h"

namespace rb {
namespace {

namespace fs = std::filesystem;

const char* kScene = R"({"objects": [{"name": "_Analytics", "components": [{"type": "Analytics"}]}]})";
constexpr uint32_t kMaxEvents = 200000;

// Child: reports "Tick" with key = round and value = 0, 1, 2, ... and acknowledges each after
// ReportEvent returns. Never returns.
[[noreturn]] void reportUntilKilled(const fs::path& file, int round, int ackFd) {
  setLogEcho(false);
  AnalyticsSdk::shared().setFilePath(file.string());
  Engine engine(EngineConfig{"", 1});
  std::string error;
  if (!engine.loadSceneFromJson("Fight", kScene, &error) || !Analytics::instance()) ::_exit(3);
  const std::string key = std::to_string(round);
  for (uint32_t i = 0; i < kMaxEvents; ++i) {
    Analytics::instance()->ReportEvent("Tick", key, std::to_string(i));
    if (::write(ackFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(4);
  }
  ::_exit(0);
}

struct Round {
  int64_t acknowledged = 0;  // events the child confirmed
  int status = 0;
};

Round runAndKill(const fs::path& file, int round, std::mt19937& rng) {
  int fds[2];
  if (::pipe(fds) != 0) ADD_FAILURE() << "pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    reportUntilKilled(file, round, fds[1]);
  }
  ::close(fds[1]);
  Round r;
  const int64_t waitFor = std::uniform_int_distribution<int>(1, 3000)(rng);
  uint32_t ack = 0;
  while (r.acknowledged < waitFor && ::read(fds[0], &ack, sizeof ack) == sizeof ack) ++r.acknowledged;
  ::usleep(std::uniform_int_distribution<int>(0, 3000)(rng));
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &r.status, 0);
  // Acknowledgements still in the pipe count too.
  while (::read(fds[0], &ack, sizeof ack) == sizeof ack) ++r.acknowledged;
  ::close(fds[0]);
  return r;
}

TEST(AnalyticsKill, FileStaysWholeAndHoldsEveryAcknowledgedEvent) {
  std::string tmpl = (fs::temp_directory_path() / "rb_analytics_kill_XXXXXX").string();
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  const fs::path dir = tmpl;
  // Removed however the test ends.
  const std::unique_ptr<const fs::path, void (*)(const fs::path*)> cleanup(
      &dir, [](const fs::path* d) { fs::remove_all(*d); });
  const fs::path file = dir / "events.jsonl";
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);

  std::map<std::string, int64_t> acknowledged;  // by round key
  for (int round = 0; round < 12; ++round) {
    const Round r = runAndKill(file, round, rng);
    ASSERT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGKILL) << "status " << r.status;
    acknowledged[std::to_string(round)] = r.acknowledged;
  }

  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  // A reader skips an unterminated last line (the next run removes it); every other line parses.
  const size_t end = text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1;
  std::istringstream lines(text.substr(0, end));
  std::map<std::string, int64_t> next;  // the value expected next, by round key
  size_t count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    ASSERT_TRUE(j.is_object() && j["key"].is_string() && j["value"].is_string()) << "line " << count << ": " << line;
    EXPECT_EQ(j["name"], "Tick");
    const std::string key = j["key"].get<std::string>();
    // Within a round the values run 0, 1, 2, ... with none missing or repeated.
    ASSERT_EQ(j["value"], std::to_string(next[key])) << "line " << count;
    ++next[key];
  }
  for (const auto& [key, acked] : acknowledged) {
    SCOPED_TRACE("round " + key);
    EXPECT_GT(acked, 0);
    EXPECT_GE(next[key], acked) << "an acknowledged event is missing";
    EXPECT_LE(next[key], acked + 1) << "at most the one event not yet acknowledged";
  }
}

}  // namespace
}  // namespace rb
