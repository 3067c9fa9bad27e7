// The internet check through the real executable when libcurl cannot serve it: the game counts
// as offline, says why in its log once, and plays on.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "DriverProcess.h"
#include "LoopbackServer.h"
#include "SessionTest.h"

namespace rb::test {
namespace {

class ProbeLibrary : public SessionTest {
protected:
  ProbeLibrary() : SessionTest("rb_probe_library_") {}

  // The check's log lines and whether it counts as online, collected until `done` says so or
  // `seconds` of real time have passed (the probe answers in real time, beside the frames).
  struct Seen {
    bool online = false;
    std::vector<std::string> lines;
  };
  template <typename Done>
  static Seen watch(DriverProcess& game, double seconds, Done done) {
    Seen s;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      game.send({{"cmd", "frames"}, {"n", 2}});
      for (const auto& line : game.send({{"cmd", "log"}}).value("lines", DriverProcess::Json::array()))
        if (line.get<std::string>().starts_with("CheckInternet:")) s.lines.push_back(line);
      s.online = game.field("_AdsIds", "CheckInternet", "InternetStatus").value("value", false);
    } while (!done(s) && std::chrono::steady_clock::now() < deadline);
    return s;
  }
};

TEST_F(ProbeLibrary, WithoutAWorkingLibcurlTheGameIsOfflineAndSaysWhyOnce) {
  LoopbackServer server(204, "");
  ASSERT_GT(server.port(), 0);
  const std::filesystem::path notALibrary = dir_ / "not_a_library";
  std::filesystem::create_directories(notALibrary);
  std::ofstream(notALibrary / "libcurl.so.4") << "not a shared object\n";
  struct Case {
    const char* name;
    std::string libraryPath;  // put first on the loader's path; "" for the system's libcurl
    std::string url;
    bool online;
    const char* logged;  // the start of the one line logged; null for none
  };
  const Case cases[] = {
      {"the system's libcurl", "", server.url(), true, nullptr},
      {"the system's libcurl, nothing listening: ordinary offline", "", LoopbackServer::refusedUrl(), false, nullptr},
      {"a file that is no library", notALibrary.string(), server.url(), false,
       "CheckInternet: no connection (libcurl cannot be loaded: "},
      {"a library without libcurl's functions", RAGBLADE_NO_CURL_DIR, server.url(), false,
       "CheckInternet: no connection (libcurl.so.4 lacks the functions the probe needs); the game counts as offline"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> argv = args("firstScene", 1);
    argv.insert(argv.end(), {"--set", "url.probe=" + c.url});
    if (!c.libraryPath.empty()) argv.insert(argv.begin(), {"env", "LD_LIBRARY_PATH=" + c.libraryPath});
    DriverProcess game(argv);
    ASSERT_TRUE(game.running());

    // Done when the answer shows: online, or a line. A failing probe answers within
    // milliseconds, so for one that shows nothing a second of looking is enough; the longer
    // deadlines only stop a hang.
    const auto shows = [&](const Seen& s) { return c.online ? s.online : !s.lines.empty(); };
    const double look = c.online || c.logged ? 20.0 : 1.0;
    const Seen first = watch(game, look, shows);
    EXPECT_EQ(first.online, c.online);
    if (c.logged) {
      ASSERT_EQ(first.lines.size(), 1u);
      EXPECT_TRUE(first.lines[0].starts_with(c.logged)) << first.lines[0];
    } else {
      EXPECT_TRUE(first.lines.empty()) << first.lines[0];
    }
    // The next probe, 50 s of game time on, answers the same and logs nothing more.
    const int before = server.requests();
    game.send({{"cmd", "frames"}, {"n", 3060}});
    const Seen second = watch(game, c.online ? 20.0 : 1.0,
                              [&](const Seen& s) { return c.online ? server.requests() > before : !s.lines.empty(); });
    EXPECT_EQ(second.online, c.online);
    EXPECT_TRUE(second.lines.empty()) << second.lines[0];
    if (c.online) {
      EXPECT_EQ(server.requests(), before + 1);
    }
    EXPECT_EQ(game.send({{"cmd", "frames"}, {"n", 1}}).value("ok", false), true) << "the game plays on";
    game.send({{"cmd", "quit"}});
  }
}

}  // namespace
}  // namespace rb::test
