// Hostile driver lines against the real executable: each gets a clear refusal, nothing wraps,
// nothing is reported as done that was not, and the game still answers afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Runs one batch: the whole script is written first, the game runs to its end with stdin and
// stdout redirected to files, and only then are the answers read, so no command can depend on an
// earlier answer.
std::vector<Json> drive(const std::string& commands) {
  const fs::path dir = fs::temp_directory_path();
  const std::string id = std::to_string(::getpid());
  const fs::path in = dir / ("rb_badlines_in_" + id), out = dir / ("rb_badlines_out_" + id);
  const fs::path profile = dir / ("rb_badlines_" + id + ".db");
  // The temporary stream closes at the end of this statement, so the script is flushed to disk
  // before the shell opens it.
  std::ofstream(in) << commands;
  const std::string cmd = std::string(RAGBLADE_BINARY) + " --drive --scene Sample --seed 5 --profile " +
                          profile.string() + " < " + in.string() + " > " + out.string() + " 2>/dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream f(out);
  std::vector<Json> answers;
  // With exceptions off, a line that is not JSON becomes a discarded value and keeps its place, so
  // answer i still belongs to command i.
  for (std::string l; std::getline(f, l);) answers.push_back(Json::parse(l, nullptr, false));
  for (const fs::path& p : {in, out, profile}) fs::remove(p);
  fs::remove(profile.string() + "-wal");
  fs::remove(profile.string() + "-shm");
  return answers;
}

// nested(2) gives [[1]]; the parentheses matter, since braces would build a two-character string
// instead of a repeated one.
std::string nested(int depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); }

TEST(DriverBadLines, EachIsRefusedWithItsReasonAndTheGameGoesOn) {
  struct Case {
    std::string line;
    const char* error;
  };
  // The integers sit just past a width: cut to 32 bits, -2147483649 would become 2147483647,
  // 4294967296 would become 0 and 18446744073709551615 would become -1.
  const Case cases[] = {
      {R"({"cmd":"frames","n":-2147483649})", R"(frames: expected "n": a count of frames)"},
      {R"({"cmd":"frames","n":4294967296})", R"(frames: expected "n": a count of frames)"},
      {R"({"cmd":"seconds","s":1e10})", R"(seconds: expected "s": seconds of real time, from 0 to a day)"},
      {R"({"cmd":"waitFor","object":"Nobody","timeout":1e300})", R"(waitFor: expected "timeout": seconds, from 0 to a day)"},
      {R"({"cmd":"setPref","key":"gold","int":18446744073709551615})", R"(setPref: "int" must fit in 32 bits)"},
      {R"({"cmd":"screenshot","path":"/dev/full"})", "screenshot: cannot write /dev/full: No space left on device"},
      {R"({"cmd":"screenshot","path":"/no-such-folder/shot.png"})",
       "screenshot: cannot write /no-such-folder/shot.png: No such file or directory"},
      {R"({"cmd":"load","scene":"NoSuchScene"})", R"(load: no scene "NoSuchScene")"},
      {R"({"cmd":"call","object":"Spinner","component":"Rotator","op":"SetSpeed","args":)" + nested(100000) + "}",
       "the line nests lists or objects deeper than 64"},
      {R"({"cmd":"send","object":"Spinner","message":"SetSpeed","args":)" + nested(100000) + "}",
       "the line nests lists or objects deeper than 64"},
  };
  std::string script;
  for (const Case& c : cases) script += c.line + "\n";
  script += R"({"cmd":"pref","key":"gold"})" "\n" R"({"cmd":"frames","n":3})" "\n" R"({"cmd":"quit"})" "\n";
  const std::vector<Json> a = drive(script);
  // Fatal on a mismatch, because the checks below index by position: ten cases plus pref, frames
  // and quit make 13 answers.
  ASSERT_EQ(a.size(), std::size(cases) + 3);
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Cut to 80 characters because the nested cases run past 200000.
    SCOPED_TRACE(cases[i].line.substr(0, 80));
    EXPECT_EQ(a[i]["ok"], false) << a[i];
    // rfind from position 0 matches only at the start, so the expected text is a prefix and the
    // game may add detail after it.
    EXPECT_EQ(a[i].value("error", "").rfind(cases[i].error, 0), 0u) << a[i];
  }
  EXPECT_EQ(a[std::size(cases)]["value"], nullptr) << "a refused setPref wrote nothing";
  EXPECT_EQ(a[std::size(cases) + 1]["frame"], 3) << "no refused frames command ran a frame";
}

}  // namespace
