// The device services: the internet check against a loopback server, the exit button during a
// pause, one music object across menu loads, and the interface fit by screen shape.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ads_fixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/graphics/Screen.h"
#include "engine/ui/Canvas.h"
#include "LoopbackServer.h"
#include "services/device/CanvasSetting.h"
#include "services/device/CheckInternet.h"
#include "services/device/DontDestroyOnLoadScript.h"
#include "services/device/ExitButtonShow.h"

namespace rb::test {
namespace {

using DeviceServices = AdsFixture;

const char* kProbeScene = R"({"objects": [{"name": "_Net", "components": [{"type": "CheckInternet"}]}]})";

// A good status gives exactly 80 characters: "ok" is filled up with 78 NULs and 100 characters are
// cut to 80. Even an empty body with 204 gives 80 NULs, so an empty result means failure only.
// Status 299 already counts as one.
TEST(CheckInternetText, EightyCharactersForStatus200To298) {
  const std::string longBody(100, 'x');
  struct Case {
    int status;
    std::string body;
    std::string expected;
  };
  const Case cases[] = {
      {200, "ok", std::string("ok") + std::string(78, '\0')},
      {298, longBody, std::string(80, 'x')},
      {204, "", std::string(80, '\0')},
      {299, "ok", ""},
      {199, "ok", ""},
      {404, "missing", ""},
      {0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(CheckInternet::htmlFromAnswer(c.status, c.body), c.expected);
  }
}

TEST_F(DeviceServices, TheProbeCountsOnly200To298AsAConnection) {
  struct Case {
    int status;  // 0: a refused connection
    bool online;
  };
  const Case cases[] = {{200, true}, {298, true}, {299, false}, {404, false}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    TearDown();
    SetUp();
    // Forgets any earlier answer, so the wait below ends only on this row's probe.
    connectivity::reset();
    // The server must live to the end of the row, because the page is fetched a second time below.
    std::unique_ptr<LoopbackServer> server;
    if (c.status) server = std::make_unique<LoopbackServer>(c.status, "<html>probe page</html>");
    platform().settings.set("url.probe", server ? server->url() : LoopbackServer::refusedUrl());
    load(kProbeScene);
    frames(1);
    auto* check = find("_Net")->getComponent<CheckInternet>();
    EXPECT_FLOAT_EQ(check->timer, CheckInternet::kProbeSeconds) << "the first probe goes out on the first frame";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The answer comes over a real socket, so the wait is bounded by the wall clock, and frames
    // must keep running for the game to take the answer in.
    while (!connectivity::known() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      frames(1);
    }
    ASSERT_TRUE(connectivity::known());
    EXPECT_EQ(check->InternetStatus, c.online);
    EXPECT_EQ(connectivity::online(), c.online);
    const std::string html = check->GetHtmlFromUri(platform().settings.getString("url.probe"));
    EXPECT_EQ(html.size(), c.online ? 80u : 0u);
    if (c.online) {
      // The page is 23 characters long; the rest of the 80 is filling.
      EXPECT_EQ(html.substr(0, 23), "<html>probe page</html>");
    }
  }
}

TEST_F(DeviceServices, TheProbeRepeatsEvery50SecondsAndNeverHoldsAFrame) {
  connectivity::reset();
  LoopbackServer server(200, "up");
  platform().settings.set("url.probe", server.url());
  load(kProbeScene);
  frames(1);
  EXPECT_FALSE(connectivity::known()) << "the frame went on without the answer";
  auto* check = find("_Net")->getComponent<CheckInternet>();
  // Each wait has its own generous bound (one shared 20 s bound once ran out on a heavily loaded
  // machine before the first request arrived).
  const auto waitFor = [&](int n) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (server.requests() < n && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  waitFor(1);
  // The answer reaches the game some frames after the request reached the server, and a probe
  // still waiting for its answer is not started again: let the answer in (in frames of 1 ms of
  // game time), then run to just before the 50 s mark.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!connectivity::known() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    frames(1, 0.001f);
  }
  ASSERT_TRUE(connectivity::known());
  // Works out the frames from the time still left, since the number spent waiting varies. With
  // 49.97 s left, 49.92 / 0.1 gives 499 whole frames, or 49.9 s, and the timer stops at about 0.07
  // s.
  frames(static_cast<int>((check->timer - 0.05f) / 0.1f), 0.1f);
  EXPECT_GT(check->timer, 0);
  EXPECT_EQ(server.requests(), 1);
  // Between 0.05 and 0.15 s remain, so 0.2 s is sure to pass zero and start the second probe.
  frames(2, 0.1f);
  waitFor(2);
  EXPECT_EQ(server.requests(), 2);
}

TEST_F(DeviceServices, TheExitButtonIsRevealedDuringAPause) {
  load(R"({"objects": [{"name": "b_exit", "position": [3, 2], "components": [{"type": "ExitButtonShow", "timer": 1.5}]}]})");
  GameObject* button = find("b_exit");
  // With the time scale at 0, game time stands still; the button can come back only if its timer
  // counts real time.
  engine_->time().timeScale = 0;
  frames(1, 0.1f);
  EXPECT_FLOAT_EQ(button->localPosition().x, 3 + ExitButtonShow::kOffset);
  // 1 + 13 frames make 1.4 s, just under the timer of 1.5 s.
  frames(13, 0.1f);
  EXPECT_FLOAT_EQ(button->localPosition().x, 3 + ExitButtonShow::kOffset) << "1.4 s of real time";
  // The total is now 1.6 s. Two frames rather than one keep float rounding at exactly 1.5 s from
  // deciding the result.
  frames(2, 0.1f);
  EXPECT_FLOAT_EQ(button->localPosition().x, 3);
  EXPECT_FLOAT_EQ(button->localPosition().y, 2);
  EXPECT_EQ(button->getComponent<ExitButtonShow>(), nullptr) << "it removes itself";
  frames(5, 0.1f);
  EXPECT_FLOAT_EQ(button->localPosition().x, 3);
}

TEST_F(DeviceServices, LoadingTheMenuTwiceKeepsOneMusicThatPlaysOn) {
  // Keeper carries the same script as the music object under another name, so it shows whether
  // duplicates are removed for every kept object.
  const char* menu = R"({"objects": [
    {"name": "s_MainMusic", "components": [
      {"type": "DontDestroyOnLoadScript"},
      {"type": "AudioSource", "clip": "music_menu", "loop": true, "playOnAwake": true}]},
    {"name": "Keeper", "components": [{"type": "DontDestroyOnLoadScript"}]},
    {"name": "Menu"}]})";
  load(menu, "MainMenu");
  frames(2);
  GameObject* music = find("s_MainMusic");
  ASSERT_NE(music, nullptr);
  auto* source = music->getComponent<AudioSource>();
  ASSERT_TRUE(source->isPlaying());
  // A scene without music lies between the two menu loads, so the music object has to outlive a
  // load before it meets its copy.
  load(R"({"objects": [{"name": "Fight"}]})", "3");
  frames(2);
  load(menu, "MainMenu");
  frames(2);
  int musics = 0, keepers = 0;
  // Counts over all live objects, since a lookup by name would return one object and hide a
  // duplicate.
  engine_->forEachLiveObject([&](GameObject* o) {
    musics += o->name == "s_MainMusic";
    keepers += o->name == "Keeper";
  });
  EXPECT_EQ(musics, 1);
  EXPECT_EQ(find("s_MainMusic"), music) << "the first one stays";
  EXPECT_TRUE(source->isPlaying()) << "and keeps playing";
  EXPECT_EQ(keepers, 2) << "other kept objects are not de-duplicated";
}

TEST_F(DeviceServices, WideScreensScaleTheInterfaceByHeight) {
  struct Case {
    int w, h;
    float match;
  };
  // The rows 1896x1000 and 1894x1000 close in on the switch: a ratio of 1.896 gives 1 and 1.894
  // gives 0. 1280x720 is about 1.78 and stays at 0.
  const Case cases[] = {{2400, 1080, 1}, {2340, 1080, 1}, {1280, 720, 0}, {1900, 1000, 1}, {1896, 1000, 1},
                        {1894, 1000, 0}, {720, 1280, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    TearDown();
    SetUp();
    // The size is set before the load and no frame runs afterwards, so the fit has to be made
    // while the scene loads.
    Screen::setSize(c.w, c.h);
    // The canvas starts at 0.5, which is neither expected result, so both 0 and 1 prove that the
    // value was written.
    load(R"({"objects": [{"name": "Canvas", "components": [
      {"type": "Canvas", "matchWidthOrHeight": 0.5}, {"type": "CanvasSetting"}]}]})");
    EXPECT_FLOAT_EQ(find("Canvas")->getComponent<Canvas>()->matchWidthOrHeight, c.match);
  }
  // The screen size is static and would otherwise carry over into later tests.
  Screen::setSize(1280, 720);
}

TEST_F(DeviceServices, OutsidePagesComeFromTheSettings) {
  load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasSetting"}]}]})");
  platform().settings.set("url.privacy", "");
  // Clears what was logged so far, so the line checked next comes from the message itself.
  takeLogLines();
  find("Canvas")->sendMessage("pp");
  EXPECT_TRUE(logged(takeLogLines(), "no address set for url.privacy; nothing opens"));
}

}  // namespace
}  // namespace rb::test
