// The command line as a desktop user meets it: --help explains every option the usage line
// names, --version answers, and a bad command line says what is wrong without starting the game.
#include "app/Options.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace rb {
namespace {

// Tests the command line at two levels. parse() runs parseOptions inside the test process and
// returns its verdict, the filled options and the error text together, which suits the many small
// cases. runGame() starts the built executable through a shell and captures one output stream and
// the exit status, which shows what a user gets. The help tests in between compare the usage and
// help texts with each other.
struct Parsed {
  bool ok = false;
  Options options;
  std::string error;
};

// Takes the arguments by value because argv needs writable char pointers. They point into the
// strings of args, so the program name must be inserted first: a later insertion could move the
// strings and leave the pointers dangling.
Parsed parse(std::vector<std::string> args) {
  args.insert(args.begin(), "ragblade");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  Parsed p;
  p.ok = parseOptions(static_cast<int>(argv.size()), argv.data(), p.options, p.error);
  return p;
}

TEST(Options, BadCommandLinesNameTheirFault) {
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"--profile"}, "--profile needs a value"},
      {{"--seed", "x"}, "--seed expects a whole number"},
      {{"--dt", "0"}, "--dt expects seconds in (0, 1]"},
      {{"--dt", "2"}, "--dt expects seconds in (0, 1]"},
      {{"--screen", "1280"}, "--screen expects WIDTHxHEIGHT"},
      {{"--screen", "0x720"}, "--screen expects WIDTHxHEIGHT"},
      {{"--set", "=1"}, "--set expects key=value"},
      // Numbers that do not fit are refused, never wrapped or cut to their limit.
      {{"--seed", "-1"}, "--seed expects a whole number from 0 to 18446744073709551615, got \"-1\""},
      {{"--seed", "99999999999999999999"}, "--seed expects a whole number from 0 to 18446744073709551615"},
      {{"--seed", ""}, "--seed expects a whole number"},
      {{"--dt", "nan"}, "--dt expects seconds in (0, 1]"},
      {{"--screen", "99999999999x2"}, "--screen expects WIDTHxHEIGHT, each from 1 to 16384"},
      {{"--screen", "640x480junk"}, "--screen expects WIDTHxHEIGHT"},
      {{"--screen", "-640x480"}, "--screen expects WIDTHxHEIGHT"},
      {{"--now", ""}, "--now expects YYYY-MM-DDTHH:MM:SS, got nothing"},
  };
  // The expected text need only occur somewhere in the message. For "--seed" with "-1" the table
  // also demands the allowed range and the quoted input, while "x" settles for the opening words.
  for (const auto& c : cases) {
    const Parsed p = parse(c.args);
    EXPECT_FALSE(p.ok) << c.args[0];
    EXPECT_NE(p.error.find(c.error), std::string::npos) << c.args[0] << ": " << p.error;
  }
}

// The accepted side of the limits: 18446744073709551615 is 2^64 - 1, the most a 64-bit seed can
// hold, and 16384x1 takes the largest width with the smallest height.
TEST(Options, TheLargestSeedAndScreenStillFit) {
  const Parsed p = parse({"--seed", "18446744073709551615", "--screen", "16384x1"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.seed, UINT64_MAX);
  EXPECT_EQ(p.options.screenWidth, 16384);
  EXPECT_EQ(p.options.screenHeight, 1);
}

TEST(Options, HelpAndVersionAreRequestsNotErrors) {
  for (const char* flag : {"--help", "-h"}) {
    const Parsed p = parse({"--drive", flag});
    EXPECT_TRUE(p.ok) << flag;
    EXPECT_TRUE(p.options.help) << flag;
  }
  const Parsed v = parse({"--version"});
  EXPECT_TRUE(v.ok);
  EXPECT_TRUE(v.options.version);
  EXPECT_FALSE(v.options.help);
  const Parsed none = parse({"--scene", "Sample"});
  EXPECT_FALSE(none.options.help || none.options.version);
}

// Every option of the usage lines is explained in the help, and the help names the controls.
TEST(Options, HelpExplainsEveryOptionAndTheControls) {
  const std::string usage = usageText(), help = helpText();
  // Matches lowercase long options only, so "-h" is not collected, and a name with a second dash
  // would be cut there: "--foo-bar" would count as "--foo". The set merges repeats.
  const std::regex option("--[a-z]+");
  std::set<std::string> named;
  for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option); it != std::sregex_iterator(); ++it)
    named.insert(it->str());
  // Without a minimum, an empty usage text would leave the loop below nothing to check and the
  // test would pass.
  EXPECT_GE(named.size(), 12u) << usage;
  for (const std::string& o : named) {
    // Explained: at the start of a help line, after the indent.
    EXPECT_NE(help.find("\n  " + o), std::string::npos) << o << " is not explained in --help";
  }
  for (const char* control : {"W A S D", "arrow keys", "gamepad", "mouse", "release", "quit", "close the window"})
    EXPECT_NE(help.find(control), std::string::npos) << control;
}

// A status of -1 means that the program could not be started or did not exit normally, for example
// because a signal ended it.
struct GameRun {
  std::string out;
  int status = -1;
};
// The redirect decides which stream reaches the pipe, since popen reads only the command's stdout.
// The shell splits args, so they are passed as they would be typed.
GameRun runGame(const std::string& args, const std::string& redirect) {
  GameRun r;
  FILE* p = popen((std::string(RAGBLADE_BINARY) + " " + args + " " + redirect).c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
  // pclose gives a wait status, not the exit code: on Linux an exit with 2 arrives as 512, hence
  // the macros. Reading to the end first keeps the child from blocking on a full pipe.
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

TEST(Options, TheProgramAnswersHelpVersionAndBadOptions) {
  const GameRun version = runGame("--version", "2>/dev/null");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string(versionText()) + "\n");
  EXPECT_TRUE(std::regex_match(version.out, std::regex("ragblade [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << version.out;

  const GameRun help = runGame("--help", "2>/dev/null");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, helpText()) << "help goes to stdout, whole";

  const GameRun badOut = runGame("--frobnicate", "2>/dev/null");
  EXPECT_EQ(badOut.status, 2);
  EXPECT_EQ(badOut.out, "") << "nothing on stdout for a bad command line";
  // The order of the redirects matters: stderr is first pointed at the pipe, then stdout alone is
  // discarded. The other way round, both would go to /dev/null.
  const GameRun badErr = runGame("--frobnicate", "2>&1 >/dev/null");
  EXPECT_NE(badErr.out.find("ragblade: unknown option --frobnicate"), std::string::npos) << badErr.out;
  EXPECT_NE(badErr.out.find("--help"), std::string::npos) << "points to the help: " << badErr.out;
}

}  // namespace
}  // namespace rb
