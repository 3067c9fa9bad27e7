// The screenshot command end to end: the real executable driving the demo scene.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Runs the built program as a child process with a script of JSON commands and checks the answers
// and the PNG files it leaves. drive() writes the commands to a temporary file, redirects the
// program's input and output through the shell, and returns one JSON value per line of output, in
// command order. The tests then match answers by position and load the image to compare its size
// and pixels. Process ids in the file names keep test processes running at once apart.
std::vector<Json> drive(const std::string& commands, const std::string& options) {
  const fs::path dir = fs::temp_directory_path();
  const std::string id = std::to_string(::getpid());
  const fs::path in = dir / ("rb_shot_in_" + id), out = dir / ("rb_shot_out_" + id);
  const fs::path profile = dir / ("rb_shot_profile_" + id + ".db");
  // The stream is a temporary, closed and flushed at the end of this statement, before the program
  // reads the file.
  std::ofstream(in) << commands;
  const std::string cmd = std::string(RAGBLADE_BINARY) + " --drive --profile " + profile.string() + " " + options +
                          " < " + in.string() + " > " + out.string() + " 2>/dev/null";
  // Not a fatal assertion: those need a void function, and the clean-up below should still run.
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::vector<Json> answers;
  std::ifstream f(out);
  // With exceptions off, a line that is not JSON becomes a discarded value. It keeps its place, so
  // the later answers do not shift.
  for (std::string line; std::getline(f, line);) answers.push_back(Json::parse(line, nullptr, false));
  fs::remove(in);
  fs::remove(out);
  fs::remove(profile);
  return answers;
}

TEST(ScreenshotCommand, WritesThePngAtTheScreenSizeOrSaysWhyNot) {
  const fs::path png = fs::temp_directory_path() / ("rb_shot_" + std::to_string(::getpid()) + ".png");
  const std::vector<Json> r = drive(R"({"cmd":"frames","n":20}
{"cmd":"screenshot","path":")" + png.string() + R"("}
{"cmd":"screenshot","path":"/no/such/folder/shot.png"}
{"cmd":"screenshot"}
{"cmd":"quit"}
)",
                                    "--scene ShapesDemo --screen 640x360");
  // Five commands, quit included, give five answers; the indexing below relies on that.
  ASSERT_EQ(r.size(), 5u);
  // Compares the whole object, so an extra or missing key fails too.
  EXPECT_EQ(r[1], (Json{{"ok", true}, {"path", png.string()}, {"width", 640}, {"height", 360}})) << r[1].dump();
  EXPECT_EQ(r[2]["ok"], false);
  EXPECT_NE(r[2].value("error", "").find("/no/such/folder/shot.png"), std::string::npos) << r[2].dump();
  EXPECT_EQ(r[3]["ok"], false) << r[3].dump();

  SDL_Surface* image = IMG_Load(png.string().c_str());
  ASSERT_NE(image, nullptr) << IMG_GetError();
  EXPECT_EQ(image->w, 640);
  EXPECT_EQ(image->h, 360);
  // The top-left corner is empty sky: the demo camera's background, #33415a.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGBA32, 0);
  ASSERT_NE(rgba, nullptr);
  // RGBA32 fixes the byte order in memory as red, green, blue, alpha on any machine, so the bytes
  // can be read by index.
  const auto* p = static_cast<const Uint8*>(rgba->pixels);
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{0x33, 0x41, 0x5a, 255}));
  // Somewhere along the middle row the shapes show.
  const auto* mid = p + rgba->pitch * 150;
  int drawn = 0;
  // Four bytes to a pixel; one counts as drawn when its red, green or blue differs from the sky.
  for (int x = 0; x < 640; ++x) drawn += mid[x * 4] != 0x33 || mid[x * 4 + 1] != 0x41 || mid[x * 4 + 2] != 0x5a;
  EXPECT_GT(drawn, 100);
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(image);
  fs::remove(png);
}

// The window's own frame, read before it is presented, under the test's dummy video driver.
TEST(ScreenshotCommand, TheWindowOptionWritesTheWindowsOwnFrame) {
  const fs::path png = fs::temp_directory_path() / ("rb_winshot_" + std::to_string(::getpid()) + ".png");
  // Sent to both runs, so only the --window option differs between success and refusal.
  const std::string shot = R"({"cmd":"screenshot","path":")" + png.string() + R"(","window":true})";
  const std::vector<Json> windowed = drive(R"({"cmd":"frames","n":20}
)" + shot + R"(
{"cmd":"screenshot","path":")" + png.string() + R"(","window":"yes"}
{"cmd":"quit"}
)",
                                           "--window --scene ShapesDemo --screen 640x360");
  ASSERT_EQ(windowed.size(), 4u);
  EXPECT_EQ(windowed[1], (Json{{"ok", true}, {"path", png.string()}, {"width", 640}, {"height", 360}}))
      << windowed[1].dump();
  // The text "yes" is refused: window has to be a JSON boolean.
  EXPECT_EQ(windowed[2]["ok"], false) << windowed[2].dump();
  SDL_Surface* image = IMG_Load(png.string().c_str());
  ASSERT_NE(image, nullptr) << IMG_GetError();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGBA32, 0);
  ASSERT_NE(rgba, nullptr);
  const auto* p = static_cast<const Uint8*>(rgba->pixels);
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{0x33, 0x41, 0x5a})) << "the demo's sky";
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(image);
  fs::remove(png);

  // Without a window the same command must fail, and its message has to name the option that is
  // needed.
  const std::vector<Json> headless = drive(shot + "\n{\"cmd\":\"quit\"}\n", "--scene ShapesDemo");
  ASSERT_EQ(headless.size(), 2u);
  EXPECT_EQ(headless[0]["ok"], false);
  EXPECT_NE(headless[0].value("error", "").find("--window"), std::string::npos) << headless[0].dump();
}

}  // namespace
