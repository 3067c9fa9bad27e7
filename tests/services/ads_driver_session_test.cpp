// End to end through the real executable: a rewarded video started from a button, the ad card
// on screen, closed, and the reward on file; the "ads" command's settings and refusals.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "DriverProcess.h"
#include "LoopbackServer.h"

namespace rb::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The game under the driver; the commands are written as the JSON lines they are.
class DrivenGame {
public:
  // The process is started by the constructor, so the game's arguments must be complete by then.
  explicit DrivenGame(const std::vector<std::string>& args) : process_(withProgram(args)) {}
  // The line is parsed before it is sent, so a malformed command throws in the test and never
  // reaches the game.
  Json send(const std::string& line) { return process_.send(Json::parse(line)); }

private:
  static std::vector<std::string> withProgram(std::vector<std::string> args) {
    // The executable's path must come first, ahead of its arguments. The list is taken by value,
    // so the caller's copy stays as it was.
    args.insert(args.begin(), RAGBLADE_BINARY);
    return args;
  }
  DriverProcess process_;
};

// Reads one pixel of a saved screenshot. An image that cannot be loaded gives four zeros; x and y
// must lie inside the picture, as they are not checked.
SDL_Color pixelAt(const std::string& png, int x, int y) {
  SDL_Surface* raw = IMG_Load(png.c_str());
  if (!raw) return {0, 0, 0, 0};
  // Converting to RGBA32 fixes the byte order as red, green, blue, alpha, whatever format the file
  // was loaded in.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  // The pitch is the length of a row in bytes and may include padding, so it is used in place of
  // width * 4. Pixel (400, 150) lies at 150 * pitch + 1600.
  const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
  const SDL_Color c{p[0], p[1], p[2], p[3]};
  SDL_FreeSurface(s);
  return c;
}

// Gives each test its own temporary directory for the profile and the screenshots. The game is a
// local of the test body, so it is destroyed before TearDown removes the directory with its
// profile.
class AdsDriverSession : public ::testing::Test {
protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "rb_ads_drive_XXXXXX").string();
    // mkdtemp writes the final name into the template itself, so dir_ can be taken from it only
    // after this call.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Points the connection probe at the test's own server and describes a device that may show ads:
  // Linux with 4096 MB, well above the 1024 MB at which ads are switched off.
  std::vector<std::string> args(const std::string& probe) const {
    return {"--drive", "--scene", "AdsDemo", "--profile", (dir_ / "profile.db").string(),
            "--set", "url.probe=" + probe, "--set", "device.memoryMB=4096", "--set", "device.os=Linux"};
  }
  // Frames until the probe's answer is in (real time passes for the request).
  static bool waitOnline(DrivenGame& game) {
    // The limit is in real time, not in frames, because the answer comes over a socket. After 20
    // seconds the result is false and the caller's assertion ends the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (game.send(R"({"cmd":"ads"})")["online"] == true) return true;
      game.send(R"({"cmd":"frames","n":1})");
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  fs::path dir_;
};

TEST_F(AdsDriverSession, ARewardedVideoFromAButtonShowsTheCardAndPaysWhenClosed) {
  // Declared before the game so that it is destroyed after it and can answer the probe for as long
  // as the game runs.
  LoopbackServer server(200, "up");
  DrivenGame game(args(server.url()));
  game.send(R"({"cmd":"frames","n":40})");
  ASSERT_TRUE(waitOnline(game));
  const std::string before = (dir_ / "before.png").string();
  ASSERT_EQ(game.send(R"({"cmd":"screenshot","path":")" + before + R"("})")["ok"], true);

  EXPECT_EQ(game.send(R"({"cmd":"tap","object":"b_freeCoins"})")["ok"], true);
  const Json state = game.send(R"({"cmd":"ads"})");
  EXPECT_EQ(state["first"]["showing"]["kind"], "rewarded") << state.dump();
  EXPECT_EQ(game.send(R"({"cmd":"time"})")["timeScale"], 0.0) << "the game pauses for the video";
  game.send(R"({"cmd":"frames","n":10})");
  const std::string during = (dir_ / "during.png").string();
  ASSERT_EQ(game.send(R"({"cmd":"screenshot","path":")" + during + R"("})")["ok"], true);
  // The card's panel covers the screen's centre-top, where the scene shows its backdrop.
  const SDL_Color panel = pixelAt(during, 400, 150);
  // The same pixel from before the tap. The two must differ by more than 12 over red and blue,
  // twice the tolerance of 6 allowed per channel above, so a backdrop of nearly the panel's colour
  // could not pass for the card.
  const SDL_Color scene = pixelAt(before, 400, 150);
  EXPECT_NEAR(panel.r, 0x26, 6);
  EXPECT_NEAR(panel.g, 0x30, 6);
  EXPECT_NEAR(panel.b, 0x4d, 6);
  EXPECT_GT(std::abs(scene.b - panel.b) + std::abs(scene.r - panel.r), 12) << "the card was not there before";

  EXPECT_EQ(game.send(R"({"cmd":"pref","key":"coins"})")["value"], nullptr) << "nothing before the end";
  game.send(R"({"cmd":"seconds","s":5})");
  // The coins are on file once the ad's time has run, before the close button is tapped. After
  // that tap no ad is showing and time runs at 1 again.
  EXPECT_EQ(game.send(R"({"cmd":"pref","key":"coins"})")["value"], 500);
  EXPECT_EQ(game.send(R"({"cmd":"tap","object":"b_closeAd"})")["ok"], true);
  EXPECT_EQ(game.send(R"({"cmd":"ads"})")["first"]["showing"], nullptr);
  EXPECT_EQ(game.send(R"({"cmd":"time"})")["timeScale"], 1.0);
  const Json events = game.send(R"({"cmd":"events"})")["events"];
  // One video makes one event, and its value names the network that showed it.
  ASSERT_EQ(events.size(), 1u) << events.dump();
  EXPECT_EQ(events[0]["key"], "RewardedVedio");
  EXPECT_EQ(events[0]["value"], "Kelvo");
  game.send(R"({"cmd":"quit"})");
}

TEST_F(AdsDriverSession, TheAdsCommandSetsHowANetworkFillsAndRefusesWhatItCannotUse) {
  LoopbackServer server(200, "up");
  DrivenGame game(args(server.url()));
  game.send(R"({"cmd":"frames","n":40})");
  ASSERT_TRUE(waitOnline(game));
  struct Case {
    const char* command;
    bool ok;
  };
  // The refused rows are a missing network, an unknown one, a fill that is not a boolean, an
  // unknown result and an unknown key. The two accepted rows come last, and the rest of the test
  // relies on their settings.
  const Case refusals[] = {
      {R"({"cmd":"ads","fill":false})", false},  // which network?
      {R"({"cmd":"ads","network":"third","fill":false})", false},
      {R"({"cmd":"ads","network":"first","fill":"no"})", false},
      {R"({"cmd":"ads","network":"second","result":"maybe"})", false},
      {R"({"cmd":"ads","network":"first","colour":1})", false},
      {R"({"cmd":"ads","network":"first","fill":false,"loadFrames":0,"failMessage":"empty shelf"})", true},
      {R"({"cmd":"ads","network":"second","result":"skipped","showSeconds":1})", true},
  };
  for (const Case& c : refusals) EXPECT_EQ(game.send(c.command)["ok"], c.ok) << c.command;

  // The first network now fails its next request; the second serves and skips.
  game.send(R"({"cmd":"call","object":"_Ads","component":"AdsInitialization","op":"RequestRewardBasedVideo","args":[]})");
  // With loadFrames at 0 the request is answered within a frame, here with the failure.
  game.send(R"({"cmd":"frames","n":1})");
  game.send(R"({"cmd":"log"})");
  EXPECT_EQ(game.send(R"({"cmd":"tap","object":"b_freeCoins"})")["ok"], true);
  Json state = game.send(R"({"cmd":"ads"})");
  EXPECT_EQ(state["second"]["showing"]["kind"], "rewarded") << state.dump();
  // Ends the running video without waiting for its second to pass; the count says how many were
  // ended.
  EXPECT_EQ(game.send(R"({"cmd":"ads","finish":true})")["ended"], 1);
  const Json log = game.send(R"({"cmd":"log"})")["lines"];
  EXPECT_NE(log.dump().find("HandleRewardBasedVideoFailedToLoad event received with message: empty shelf"), std::string::npos)
      << log.dump();
  EXPECT_NE(log.dump().find("Ad Skipped"), std::string::npos);
  // Leaves time for a payment to arrive, so that finding none afterwards means something.
  game.send(R"({"cmd":"frames","n":2})");
  EXPECT_EQ(game.send(R"({"cmd":"pref","key":"coins"})")["value"], nullptr) << "a skipped video pays nothing";
  game.send(R"({"cmd":"quit"})");
}

}  // namespace
}  // namespace rb::test
