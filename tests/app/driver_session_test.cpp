// The automation driver end to end: the real executable, a real profile file, a script of commands.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Keeps the output as raw text, so that two runs can be compared byte for byte before anything is
// parsed.
struct Session {
  std::string output;
  int status = -1;
};

// Fixes the scene, the seed and the start time, so that the wall clock cannot make two runs
// differ. The profile is left on disk for the caller to reuse or remove; extra is pasted unquoted
// into the shell command.
Session drive(const std::string& commands, const std::string& profile, const std::string& extra = "") {
  const fs::path dir = fs::temp_directory_path();
  const fs::path in = dir / ("rb_drive_in_" + std::to_string(::getpid()));
  const fs::path out = dir / ("rb_drive_out_" + std::to_string(::getpid()));
  std::ofstream(in) << commands;
  const std::string cmd = std::string(RAGBLADE_BINARY) + " --drive --scene Sample --seed 5 --now 2026-03-01T12:00:00 --profile " + profile +
                          " " + extra + " < " + in.string() + " > " + out.string() + " 2>/dev/null";
  Session s;
  // This is the raw result of std::system, not a decoded exit code; 0 still means that the command
  // ended successfully.
  s.status = std::system(cmd.c_str());
  std::ifstream f(out);
  std::stringstream ss;
  ss << f.rdbuf();
  s.output = ss.str();
  fs::remove(in);
  fs::remove(out);
  return s;
}

std::vector<Json> lines(const std::string& text) {
  std::vector<Json> out;
  std::istringstream is(text);
  for (std::string l; std::getline(is, l);) out.push_back(Json::parse(l, nullptr, false));
  return out;
}

// Nineteen lines, of which the last comes after quit and must get no answer. The bad lines stand
// in the middle, so the good ones after them show that the session carries on.
const char* kScript =
    R"({"cmd":"frames","n":30}
{"cmd":"object","name":"Spinner"}
{"cmd":"find","component":"Rotator"}
{"cmd":"set","object":"Spinner","component":"Rotator","field":"degreesPerSecond","value":180}
{"cmd":"call","object":"/Spinner","component":"Rotator","op":"SetSpeed","args":[45]}
{"cmd":"get","object":"Spinner","component":"Rotator","field":"degreesPerSecond"}
{"cmd":"seconds","s":1}
this is not json
{"cmd":"nope"}
{"cmd":"get","object":"Ghost","component":"Rotator","field":"x"}
{"cmd":"setPref","key":"gold","int":250}
{"cmd":"setPref","key":"StoryLevel","string":"4"}
{"cmd":"pref","key":"gold"}
{"cmd":"prefs"}
{"cmd":"waitFor","object":"Ghost","timeout":0.1}
{"cmd":"send","object":"Spinner","message":"SetSpeed","arg":10}
{"cmd":"time"}
{"cmd":"quit"}
{"cmd":"frames","n":1}
)";

// Plays the script twice and compares the raw output, then checks the answers by their position in
// the script. A third session reopens the first profile.
TEST(DriverSession, AnswersEveryLineAndIsDeterministic) {
  const fs::path dir = fs::temp_directory_path();
  const std::string p1 = (dir / ("rb_drive_p1_" + std::to_string(::getpid()) + ".db")).string();
  const std::string p2 = (dir / ("rb_drive_p2_" + std::to_string(::getpid()) + ".db")).string();
  // Each run gets its own profile because the script stores preferences; the second run must not
  // start with what the first one saved.
  const Session a = drive(kScript, p1);
  const Session b = drive(kScript, p2);
  ASSERT_EQ(a.status, 0);
  EXPECT_EQ(a.output, b.output) << "same options, start time and commands give the same bytes";

  const std::vector<Json> r = lines(a.output);
  ASSERT_EQ(r.size(), 18u) << "one answer per command up to quit:\n" << a.output;
  EXPECT_EQ(r[0]["frame"], 30);
  EXPECT_EQ(r[0]["scene"], "Sample");
  const Json& spinner = r[1]["object"];
  EXPECT_EQ(spinner["children"], Json::array({"Blade"}));
  // At 60 frames a second, 30 frames last half a second, and half of 90 degrees is 45. The object
  // was read before the script changed the speed.
  EXPECT_NEAR(spinner["rotation"][2].get<double>(), 45.0, 1e-3) << "30 frames at 90 degrees per second";
  EXPECT_EQ(spinner["components"][0]["type"], "Rotator");
  EXPECT_EQ(r[2]["objects"][0]["path"], "/Spinner");
  EXPECT_EQ(r[3]["value"], 180.0);
  // The field was set to 180 first, so 45 can only come from the SetSpeed call.
  EXPECT_EQ(r[5]["value"], 45.0) << "the call reached the component";
  // The 30 frames from the first command plus 60 for one second.
  EXPECT_EQ(r[6]["frame"], 90);
  // In script order: the line that is not JSON, the unknown command, and the get on a missing
  // object.
  for (int i : {7, 8, 9}) {
    EXPECT_EQ(r[i]["ok"], false) << r[i];
    EXPECT_TRUE(r[i]["error"].is_string());
  }
  EXPECT_EQ(r[12]["value"], 250);
  EXPECT_EQ(r[12]["type"], "int");
  // Just gold and StoryLevel, the two keys the script wrote into a new profile.
  EXPECT_EQ(r[13]["prefs"].size(), 2u);
  EXPECT_EQ(r[14]["ok"], false) << "waitFor times out";
  EXPECT_EQ(r[15]["answered"], 1);
  EXPECT_EQ(r[17]["ok"], true);

  // The profile written through the driver is on disk for the next run.
  const Session again = drive("{\"cmd\":\"pref\",\"key\":\"StoryLevel\"}\n", p1);
  const std::vector<Json> r2 = lines(again.output);
  ASSERT_EQ(r2.size(), 1u);
  EXPECT_EQ(r2[0]["value"], "4");
  for (const std::string& p : {p1, p2})
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(p + suffix);
}

}  // namespace
