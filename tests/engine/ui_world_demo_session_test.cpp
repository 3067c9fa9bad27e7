// The world-space interface end to end: the real executable driven on WorldUiDemo.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Runs the game as a child process, feeds it a script of JSON commands and checks the answers, one
// line for each command. Input, output and profile live in temporary files named after the process
// id, so test processes running at once don't share them. The test then reads answers by their
// position in the script, so adding or removing a command shifts every index after it.
std::vector<Json> drive(const std::string& commands, const std::string& options) {
  const fs::path dir = fs::temp_directory_path();
  const std::string tag = std::to_string(::getpid());
  const fs::path in = dir / ("rb_wui_in_" + tag), out = dir / ("rb_wui_out_" + tag);
  const fs::path profile = dir / ("rb_wui_profile_" + tag + ".db");
  // The temporary stream closes at the end of this statement, so the commands are on disk before
  // the child opens them.
  std::ofstream(in) << commands;
  const std::string cmd = std::string(RAGBLADE_BINARY) + " --drive --scene WorldUiDemo --profile " +
                          profile.string() + " " + options + " < " + in.string() + " > " + out.string() + " 2>/dev/null";
  const int status = std::system(cmd.c_str());
  std::ifstream f(out);
  std::vector<Json> answers;
  // Parsing without exceptions turns a malformed line into a discarded value that still takes its
  // place, keeping the later indices right.
  for (std::string l; std::getline(f, l);) answers.push_back(Json::parse(l, nullptr, false));
  EXPECT_EQ(status, 0) << cmd;
  for (const fs::path& p : {in, out}) fs::remove(p);
  // The database may leave side files next to the profile; removing one that isn't there is no
  // error.
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(profile.string() + suffix);
  return answers;
}

const char* kScript = R"({"cmd":"frames","n":2}
{"cmd":"tap","object":"InputField"}
{"cmd":"tap","object":"b_next"}
{"cmd":"seconds","s":0.6}
{"cmd":"call","object":"Menu","component":"PageSlider","op":"CurrentPage","args":[]}
{"cmd":"tap","object":"InputField"}
{"cmd":"text","text":"Ragnar"}
{"cmd":"frames","n":1}
{"cmd":"get","object":"InputField","component":"InputField","field":"text"}
{"cmd":"tap","object":"b_spin"}
{"cmd":"get","object":"Blade","component":"Rotator","field":"degreesPerSecond"}
{"cmd":"tap","object":"b_back"}
{"cmd":"seconds","s":0.6}
{"cmd":"object","name":"Menu"}
{"cmd":"quit"}
)";

class WorldUiDemoSession : public ::testing::TestWithParam<std::string> {};

TEST_P(WorldUiDemoSession, TheNameFieldAndButtonsWorkOnThePageSlidIntoView) {
  const std::vector<Json> r = drive(kScript, "--screen " + GetParam());
  // Must stop the test on a mismatch, because the lines below index the answers directly.
  ASSERT_EQ(r.size(), 15u);
  EXPECT_EQ(r[1]["ok"], false) << "the field's page is out of view at first: " << r[1];
  ASSERT_EQ(r[2]["ok"], true) << r[2];
  EXPECT_EQ(r[4]["result"], 1);
  ASSERT_EQ(r[5]["ok"], true) << r[5];
  EXPECT_EQ(r[6]["focused"], "InputField");
  EXPECT_EQ(r[8]["value"], "Ragnar");
  EXPECT_EQ(r[10]["value"], 270.0) << "the world button's binding ran";
  EXPECT_NEAR(r[13]["object"]["localPosition"][0].get<double>(), 0.0, 1e-4) << "back on the first page";
}

INSTANTIATE_TEST_SUITE_P(Screens, WorldUiDemoSession, ::testing::Values("1280x720", "2340x1080"),
                         [](const ::testing::TestParamInfo<std::string>& i) { return "s" + i.param; });

}  // namespace
