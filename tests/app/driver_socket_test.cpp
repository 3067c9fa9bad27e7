// The driver over a Unix socket while the game runs in its window (SDL's dummy video driver):
// the game keeps its own real-time frames, commands are answered between them, frame-running
// commands wait for the game's own frames, and the socket file is refused, replaced or removed
// as it should be.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the child
// inherits the environment, including the dummy video driver set before main.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using namespace std::chrono_literals;

// The game as a child process, its output in a log file.
class Game {
public:
  // Starts the executable directly, without a shell, so pid_ is the game itself and signals reach
  // it. A failed start leaves pid_ at -1, which started() reports.
  explicit Game(const std::vector<std::string>& args, const fs::path& log) {
    std::vector<std::string> all = {RAGBLADE_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers refer to the strings in all, which must not change or go away before
    // posix_spawn returns.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 0, "/dev/null", O_RDONLY, 0);
    // Truncates the log, so games started one after another with the same path each leave only
    // their own output.
    posix_spawn_file_actions_addopen(&io, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in the order added: descriptor 1 must already be the log when it is copied
    // to 2.
    posix_spawn_file_actions_adddup2(&io, 1, 2);
    if (posix_spawn(&pid_, argv[0], &io, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&io);
  }
  // Kills and reaps a game that is still running, so a failed assertion leaves no process behind.
  // After waitExit has reaped the child, its id may belong to another process, and exited_
  // prevents a signal to it.
  ~Game() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // The exit status, or -1 when it is still running after the wait.
  int waitExit(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      // With WNOHANG, waitpid returns 0 while the child runs; getting its id back means it has
      // ended and been reaped.
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        // A death by signal is reported as shells do it: SIGTERM, 15, gives 143. Neither form can
        // be -1, the answer for a timeout.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(10ms);
    }
    return -1;
  }

private:
  pid_t pid_ = -1;
  bool exited_ = false;
};

// One connection to the game's socket: a line out, a line back.
class Client {
public:
  // Retries until the limit, because the game needs time after its start to create the socket and
  // listen. Each attempt uses a new descriptor and closes it on failure.
  bool connect(const fs::path& path, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      // Copies at most one byte less than the array holds; the zeroed struct supplies the
      // terminator.
      std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
      if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return true;
      ::close(fd_);
      // Marks the descriptor as closed, so the destructor does not close it again.
      fd_ = -1;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }
  ~Client() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A lost connection gives an empty line, which parses to a discarded value rather than throwing.
  Json ask(const Json& command) { return Json::parse(askLine(command.dump()), nullptr, false); }
  // Sends one line and blocks until a full line has come back. An empty string means that the send
  // failed or the connection ended before the answer was complete.
  std::string askLine(const std::string& line) {
    const std::string out = line + "\n";
    // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE would
    // end the test process.
    if (::send(fd_, out.data(), out.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(out.size())) return "";
    // A stream keeps no message boundaries: one read may bring part of a line or more than one.
    // Bytes after the newline stay in buffer_ for the next call.
    while (buffer_.find('\n') == std::string::npos) {
      char buf[4096];
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) return "";
      buffer_.append(buf, static_cast<size_t>(n));
    }
    const size_t nl = buffer_.find('\n');
    std::string answer = buffer_.substr(0, nl);
    buffer_.erase(0, nl + 1);
    return answer;
  }

private:
  int fd_ = -1;
  std::string buffer_;
};

// Gives each test a folder for the socket, profile, events and logs. The socket is not created
// here, since making it is the game's task.
class DriverSocket : public ::testing::Test {
protected:
  void SetUp() override {
    // Socket paths are short (about 100 bytes at most): a folder straight under /tmp.
    dir_ = fs::path("/tmp") / ("rb_sock_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    socket_ = dir_ / "drive.sock";
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The socket path must stay at index 2, where the refusal test replaces it.
  std::vector<std::string> args(const std::string& scene = "Sample") {
    return {"--window", "--drive-socket", socket_.string(), "--scene", scene, "--profile",
            (dir_ / "profile.db").string(), "--set", "analytics.path=" + (dir_ / "events.jsonl").string()};
  }
  std::string log() const {
    std::ifstream in(dir_ / "game.log");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  fs::path dir_;
  fs::path socket_;
};

// Follows one game from start to quit and compares the frame and time counters between answers, so
// the checks do not depend on how long the start took.
TEST_F(DriverSocket, WindowedGameRunsItsOwnFramesAndAnswersBetweenThem) {
  Game game(args(), dir_ / "game.log");
  ASSERT_TRUE(game.started());
  Client client;
  ASSERT_TRUE(client.connect(socket_, 10s)) << log();
  // Masks out the owner's bits: mode 0600 passes, 0660 does not.
  EXPECT_EQ(fs::status(socket_).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none)
      << "only this user may drive the game";

  const Json t0 = client.ask({{"cmd", "time"}});
  ASSERT_EQ(t0["ok"], true) << t0;
  std::this_thread::sleep_for(500ms);
  const Json t1 = client.ask({{"cmd", "time"}});
  // Half a second is about 30 frames at 60 a second; asking for more than 5 leaves room for a slow
  // machine.
  EXPECT_GT(t1["frame"].get<int64_t>(), t0["frame"].get<int64_t>() + 5) << "frames run with no command asking";

  const Json f = client.ask({{"cmd", "frames"}, {"n", 30}});
  ASSERT_EQ(f["ok"], true) << f;
  // At least, not exactly: the game goes on running frames between one answer and the next
  // command.
  EXPECT_GE(f["frame"].get<int64_t>(), t1["frame"].get<int64_t>() + 30);
  // Thirty frames at 60 a second last 0.5 s, less 0.05 s of tolerance.
  EXPECT_GE(f["unscaledTime"].get<double>() - t1["unscaledTime"].get<double>(), 30 / 60.0 - 0.05)
      << "thirty of the game's own frames take real time";

  const Json s = client.ask({{"cmd", "seconds"}, {"s", 0.25}});
  EXPECT_GE(s["unscaledTime"].get<double>() - f["unscaledTime"].get<double>(), 0.25);

  // Stops the rotation, so two reads 100 ms apart must agree. At the 90 degrees per second it
  // starts with, it would turn about 9 degrees in that time.
  Json r = client.ask({{"cmd", "set"}, {"object", "Spinner"}, {"component", "Rotator"}, {"field", "degreesPerSecond"},
                       {"value", 0}});
  ASSERT_EQ(r["ok"], true) << r;
  const Json before = client.ask({{"cmd", "object"}, {"name", "Spinner"}});
  std::this_thread::sleep_for(100ms);
  const Json after = client.ask({{"cmd", "object"}, {"name", "Spinner"}});
  EXPECT_EQ(before["object"]["rotation"], after["object"]["rotation"]) << "the write took effect in the running game";
  EXPECT_EQ(client.ask({{"cmd", "waitFor"}, {"object", "Spinner"}, {"timeout", 1}})["waited"], 0);
  r = client.ask({{"cmd", "waitFor"}, {"object", "Ghost"}, {"timeout", 0.2}});
  EXPECT_EQ(r["ok"], false);
  // Compares the raw text, which also fixes the order of the keys; nlohmann's default object type
  // sorts them by name.
  EXPECT_EQ(client.askLine("not json"), R"({"error":"not a JSON line","ok":false})");

  // A second client is answered too, on its own connection.
  Client second;
  ASSERT_TRUE(second.connect(socket_, 2s));
  EXPECT_EQ(second.ask({{"cmd", "find"}, {"name", "Spinner"}})["objects"][0]["path"], "/Spinner");

  EXPECT_EQ(client.ask({{"cmd", "quit"}})["ok"], true);
  EXPECT_EQ(game.waitExit(5s), 0) << log();
  // symlink_status looks at the directory entry itself, so even a dangling link at this path would
  // count as present.
  EXPECT_FALSE(fs::exists(fs::symlink_status(socket_))) << "the socket file goes with the game";
}

// Exit code 0 shows that the game handled the signal and shut down in order; dying from SIGTERM
// would be reported as 143.
TEST_F(DriverSocket, AStopSignalEndsTheGameAndRemovesTheSocket) {
  Game game(args(), dir_ / "game.log");
  Client client;
  ASSERT_TRUE(client.connect(socket_, 10s)) << log();
  // An answered frames command proves that the game is already running its loop when the signal is
  // sent.
  ASSERT_EQ(client.ask({{"cmd", "frames"}, {"n", 2}})["ok"], true);
  ::kill(game.pid(), SIGTERM);
  EXPECT_EQ(game.waitExit(5s), 0) << log();
  EXPECT_FALSE(fs::exists(fs::symlink_status(socket_)));
}

// Each case puts something unusable at the path, then expects the game to exit by itself with code
// 2 and to give the reason in its log.
TEST_F(DriverSocket, SocketPathsThatMustNotBeUsedAreRefused) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> prepare;
    std::string message;
  };
  const Case cases[] = {
      {"a regular file", [](const fs::path& p) { std::ofstream(p) << "keep me"; }, "exists and is not a socket"},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "exists and is not a socket"},
      {"a missing folder", [](const fs::path&) {}, "cannot listen at"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left, whether a file or a folder; a path that does not exist
    // is no error for remove_all.
    fs::remove_all(socket_);
    const fs::path path = std::string(c.name) == "a missing folder" ? dir_ / "nowhere" / "drive.sock" : socket_;
    c.prepare(path);
    std::vector<std::string> a = args();
    a[2] = path.string();
    Game game(a, dir_ / "game.log");
    EXPECT_EQ(game.waitExit(10s), 2);
    EXPECT_NE(log().find(c.message), std::string::npos) << log();
  }
  // The regular file is left as it was.
  fs::remove_all(socket_);
  // The file must survive the refusal with its content, so it is written again and read back after
  // the game has exited.
  std::ofstream(socket_) << "keep me";
  Game game(args(), dir_ / "game.log");
  EXPECT_EQ(game.waitExit(10s), 2);
  std::ifstream in(socket_);
  std::string content;
  std::getline(in, content);
  EXPECT_EQ(content, "keep me");
}

TEST_F(DriverSocket, ASocketLeftByAGoneProcessIsReplacedAndALiveOneIsNot) {
  // A socket file nobody listens on, as a killed game leaves it.
  {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socket_.c_str(), sizeof addr.sun_path - 1);
    // bind creates the socket file, and closing the descriptor does not remove it. What remains is
    // a path where connections are refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
  }
  ASSERT_TRUE(fs::is_socket(socket_));
  Game first(args(), dir_ / "game.log");
  Client client;
  // Nobody was listening on the old file, so a connection that succeeds shows that the game has
  // put its own socket there.
  ASSERT_TRUE(client.connect(socket_, 10s)) << log();
  ASSERT_EQ(client.ask({{"cmd", "time"}})["ok"], true);

  // A second game at the same path while the first still answers there.
  Game second(args(), dir_ / "second.log");
  EXPECT_EQ(second.waitExit(10s), 2);
  // The first game must still answer on its open connection after the second has been turned away.
  EXPECT_EQ(client.ask({{"cmd", "quit"}})["ok"], true);
  EXPECT_EQ(first.waitExit(5s), 0);
}

}  // namespace
