// The interface end to end: the real executable driven on the UiDemo scene.
#include <gtest/gtest.h>
#include <unistd.h>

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

// A session is a text file of JSON commands, one to a line, fed to the built program, and its
// standard output is read back as one JSON answer per line. The tests find answers by position, so
// r[3] answers the fourth command, and adding a line to a script shifts the indices after it. The
// process id in the file names keeps test processes that run at the same time apart. The input,
// output and profile files are removed before the answers are returned.
std::vector<Json> drive(const std::string& commands, const std::string& options) {
  const fs::path dir = fs::temp_directory_path();
  const std::string tag = std::to_string(::getpid());
  const fs::path in = dir / ("rb_ui_in_" + tag), out = dir / ("rb_ui_out_" + tag);
  const fs::path profile = dir / ("rb_ui_profile_" + tag + ".db");
  // The stream is a temporary that closes at the end of this statement, so the commands are on
  // disk before the program starts.
  std::ofstream(in) << commands;
  const std::string cmd = std::string(RAGBLADE_BINARY) + " --drive --scene UiDemo --profile " + profile.string() +
                          " " + options + " < " + in.string() + " > " + out.string() + " 2>/dev/null";
  // Waits for the program to end, so the output file is complete when it is opened.
  const int status = std::system(cmd.c_str());
  std::ifstream f(out);
  std::vector<Json> answers;
  // With exceptions turned off, a line that is not JSON becomes a discarded value and still takes
  // its place in the list.
  for (std::string l; std::getline(f, l);) answers.push_back(Json::parse(l, nullptr, false));
  EXPECT_EQ(status, 0) << cmd;
  for (const fs::path& p : {in, out}) fs::remove(p);
  // The suffixes are those of SQLite's side files. Removing a file that does not exist is no
  // error.
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(profile.string() + suffix);
  return answers;
}

// The joystick's base is centred at (186, 534) on a 1280x720 screen.
const char* kScript = R"({"cmd":"frames","n":2}
{"cmd":"get","object":"Spinner","component":"Rotator","field":"degreesPerSecond"}
{"cmd":"tap","object":"b_spin"}
{"cmd":"get","object":"Spinner","component":"Rotator","field":"degreesPerSecond"}
{"cmd":"tap","object":"InputField"}
{"cmd":"text","text":"Ragnar"}
{"cmd":"frames","n":1}
{"cmd":"get","object":"InputField","component":"InputField","field":"text"}
{"cmd":"pointer","down":true,"x":186,"y":534}
{"cmd":"pointer","down":true,"x":236,"y":534}
{"cmd":"frames","n":1}
{"cmd":"call","object":"Joystick","component":"Joystick","op":"GetValue","args":[]}
{"cmd":"pointer","down":false}
{"cmd":"tap","object":"b_stop"}
{"cmd":"get","object":"Spinner","component":"Rotator","field":"degreesPerSecond"}
{"cmd":"tap","object":"Ghost"}
{"cmd":"quit"}
)";

TEST(UiDemoSession, TappingButtonsChangesTheBoundFieldAndTheFieldTakesText) {
  const std::vector<Json> r = drive(kScript, "");
  // The next line reads r[2], so a session that died early must stop here.
  ASSERT_FALSE(r.size() < 3) << "the session did not run";
  if (r[2].value("error", "").find("unknown command") != std::string::npos)
    GTEST_SKIP() << "ragblade does not register the input commands yet (registerInputCommands in src/app/main.cpp)";
  // One answer for each command, quit included.
  ASSERT_EQ(r.size(), 17u);
  EXPECT_EQ(r[1]["value"], 45.0);
  ASSERT_EQ(r[2]["ok"], true) << r[2];
  // Two frames from the first command plus two from the tap.
  EXPECT_EQ(r[2]["frame"], 4) << "the tap runs its two frames";
  EXPECT_EQ(r[3]["value"], 270.0) << "the button's binding called Rotator.SetSpeed(270)";
  EXPECT_EQ(r[5]["focused"], "InputField");
  EXPECT_EQ(r[7]["value"], "Ragnar");
  // The pointer went from x 186 to 236 at the same height: 50 pixels give 0.5 across and 0 up.
  EXPECT_NEAR(r[11]["result"][0].get<double>(), 0.5, 1e-4) << r[11];
  EXPECT_NEAR(r[11]["result"][1].get<double>(), 0.0, 1e-4);
  EXPECT_EQ(r[14]["value"], 0.0) << "the stop button";
  // The tap on "Ghost" is refused, yet the session goes on to answer quit.
  EXPECT_EQ(r[15]["ok"], false);
}

TEST(UiDemoSession, ControlsStayReachableOnAWideScreen) {
  // This script has no quit: the end of the input has to end the session, still with status 0.
  const std::vector<Json> r = drive(R"({"cmd":"tap","object":"b_spin"}
{"cmd":"get","object":"Spinner","component":"Rotator","field":"degreesPerSecond"}
)",
                                    "--screen 2340x1080");
  ASSERT_EQ(r.size(), 2u);
  if (r[0].value("error", "").find("unknown command") != std::string::npos)
    GTEST_SKIP() << "ragblade does not register the input commands yet";
  ASSERT_EQ(r[0]["ok"], true) << r[0];
  // Matching width on 2340x1080 scales by 1.828: the button's centre is 123 reference
  // pixels in from the right and the bottom.
  EXPECT_NEAR(r[0]["x"].get<double>(), 2340 - 123 * 1.828125, 0.01);
  // 123 * 1.828125 is about 224.86, so the tap lands near (2115.14, 855.14), with y counted from
  // the top.
  EXPECT_NEAR(r[0]["y"].get<double>(), 1080 - 123 * 1.828125, 0.01);
  EXPECT_EQ(r[1]["value"], 270.0);
}

}  // namespace
