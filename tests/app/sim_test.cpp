// `ragblade sim`: its arguments, the seed of each fight, and short duels in the real DuelArena.
// Fights are kept to a few game seconds so the suite stays quick under the sanitizers.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Sim.h"
#include "engine/core/Log.h"

namespace rb {
namespace {

// These tests follow a sim run from its arguments, through the seed of each fight, to played
// fights and the finished command. Argument tests use parseSimArguments, either on Options built
// here by hand or on what parseOptions made of a whole command line. Fight tests call runFight for
// one numbered fight or runFights for a whole run, and rely on the same config and seed giving
// exactly the same result. The command test depends on that too, since it compares the
// executable's output with a run in this process.
Options simOptions(std::vector<std::string> rest) {
  Options o;
  o.subcommand = "sim";
  o.rest = std::move(rest);
  return o;
}

TEST(SimArguments, ReadsEveryArgumentAndDefaultsTheRest) {
  SimConfig c;
  std::string error;
  ASSERT_TRUE(parseSimArguments(
      simOptions({"--a", "3", "--b", "10", "--fights", "5", "--seconds", "12.5", "--each", "--seed", "9"}), c, error))
      << error;
  EXPECT_EQ(c.difficultyA, 3);
  EXPECT_EQ(c.difficultyB, 10);
  EXPECT_EQ(c.fights, 5);
  EXPECT_FLOAT_EQ(c.seconds, 12.5f);
  EXPECT_TRUE(c.eachFight);
  EXPECT_EQ(c.seed, 9u);

  // c still holds 5 fights, seed 9 and eachFight from the first parse, so the checks below also
  // show that a successful parse resets what its arguments leave out. Zero is the lowest
  // difficulty allowed, and --b may come before --a.
  ASSERT_TRUE(parseSimArguments(simOptions({"--b", "0", "--a", "0"}), c, error)) << error;
  const SimConfig defaults;
  EXPECT_EQ(c.fights, defaults.fights);
  EXPECT_EQ(c.seed, defaults.seed);
  EXPECT_EQ(c.seconds, defaults.seconds);
  EXPECT_EQ(c.scene, "DuelArena");
  EXPECT_FALSE(c.eachFight);
}

// A seed after the subcommand is the sim's to check: "-1" must not wrap on the way there.
TEST(SimArguments, ABadSeedOnTheFullCommandLineReachesTheSimsOwnCheck) {
  const char* argv[] = {"ragblade", "sim", "--a", "1", "--b", "1", "--seed", "-1"};
  Options options;
  std::string error;
  // The cast only fits the char** parameter. The pointers lead to string literals and the array
  // has no closing null, so parseOptions must neither write through them nor read past the given
  // count.
  ASSERT_TRUE(parseOptions(static_cast<int>(std::size(argv)), const_cast<char**>(argv), options, error)) << error;
  SimConfig c;
  EXPECT_FALSE(parseSimArguments(options, c, error));
  EXPECT_EQ(error, "--seed expects a whole number, got \"-1\"");
}

// The common options come first on the command line: --seed and --scene reach the sim from there.
TEST(SimArguments, SeedAndSceneFromTheCommonOptions) {
  // --seed stands between --a and --b, so the parser has to pick out the common options without
  // disturbing the sim's own.
  const char* argv[] = {"ragblade", "sim", "--a", "2", "--seed", "77", "--b", "5", "--scene", "Elsewhere"};
  Options options;
  std::string error;
  ASSERT_TRUE(parseOptions(static_cast<int>(std::size(argv)), const_cast<char**>(argv), options, error)) << error;
  SimConfig c;
  ASSERT_TRUE(parseSimArguments(options, c, error)) << error;
  EXPECT_EQ(c.seed, 77u);
  EXPECT_EQ(c.scene, "Elsewhere");
  EXPECT_EQ(c.difficultyA, 2);
  EXPECT_EQ(c.difficultyB, 5);
}

TEST(SimArguments, BadInputIsRefusedWithAMessageAndLeavesTheConfigAlone) {
  struct Case {
    std::vector<std::string> rest;
    const char* says;  // what the message must say
  };
  // Many values sit just past a limit: 11 and -1 for a difficulty, 1000001 fights, 3600.5 seconds.
  // Others catch weak parsing: "3x" and "10s" start with a valid number, "nan" is neither below
  // nor above any bound, and 99999999999999999999 is larger than 2^64 - 1 and must not wrap.
  const Case cases[] = {
      {{"--a", "3"}, "needs --a DIFF and --b DIFF"},
      {{"--b", "3", "--fights", "2"}, "needs --a DIFF and --b DIFF"},
      {{}, "needs --a DIFF and --b DIFF"},
      {{"--a", "11", "--b", "1"}, "--a expects a difficulty from 0 to 10"},
      {{"--a", "1", "--b", "-1"}, "--b expects a difficulty from 0 to 10"},
      {{"--a", "3x", "--b", "1"}, "--a expects"},
      {{"--a", "", "--b", "1"}, "--a expects"},
      {{"--a", "1", "--b", "1", "--fights", "0"}, "--fights expects a whole number from 1 to 1000000"},
      {{"--a", "1", "--b", "1", "--fights", "1000001"}, "--fights expects"},
      {{"--a", "1", "--b", "1", "--fights", "2.5"}, "--fights expects"},
      {{"--a", "1", "--b", "1", "--seconds", "0"}, "--seconds expects game seconds in (0, 3600]"},
      {{"--a", "1", "--b", "1", "--seconds", "-4"}, "--seconds expects"},
      {{"--a", "1", "--b", "1", "--seconds", "3600.5"}, "--seconds expects"},
      {{"--a", "1", "--b", "1", "--seconds", "nan"}, "--seconds expects"},
      {{"--a", "1", "--b", "1", "--seconds", "10s"}, "--seconds expects"},
      {{"--a", "1", "--b", "1", "--seed", "-1"}, "--seed expects a whole number"},
      {{"--a", "1", "--b", "1", "--seed", "99999999999999999999"}, "--seed expects a whole number"},
      {{"--a", "1", "--b", "1", "--rounds", "3"}, "unknown argument --rounds"},
      {{"--a", "1", "--b", "1", "--bogus"}, "unknown argument --bogus"},
      {{"--a", "1", "--b", "1", "--fights"}, "--fights needs a value"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& r : c.rest) joined += r + " ";
    SCOPED_TRACE(joined);
    SimConfig out;
    // A marker that no case passes. In the second case --fights 2 is valid but --a is missing, so
    // a parser that stored values as it went would leave 2 here instead of 42.
    out.fights = 42;
    std::string error;
    EXPECT_FALSE(parseSimArguments(simOptions(c.rest), out, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(out.fights, 42);
  }
}

// The multiplier of the seed's mix, and its inverse modulo 2^64 (Newton's iteration).
constexpr uint64_t kGolden = 0x9E3779B97F4A7C15ull;
// Works only for odd a, as even numbers have no inverse modulo 2^64. An odd a is its own inverse
// modulo 8, so the start is right in 3 bits, and each round doubles that: 6, 12, 24, 48, 96. Five
// rounds therefore cover 64 bits, and the sixth changes nothing.
uint64_t inverse(uint64_t a) {
  uint64_t x = a;
  for (int i = 0; i < 6; ++i) x *= 2 - a * x;
  return x;
}

TEST(SimSeeds, FightSeedsAreNeverZeroAndDifferFromFightToFight) {
  std::set<uint64_t> seen;
  for (uint64_t seed : {0ull, 1ull, 2ull, 12345ull, ~0ull})
    for (int fight = 0; fight < 200; ++fight) {
      const uint64_t s = fightSeed(seed, fight);
      EXPECT_NE(s, 0u);
      EXPECT_EQ(s, fightSeed(seed, fight));
      seen.insert(s);
    }
  // The set drops duplicates, so its size reaches 1000 only if no seed is shared, either within
  // one run or between two runs.
  EXPECT_EQ(seen.size(), 5u * 200u);

  // The run seed whose mix for a fight would come out 0 still gives a seed to play with.
  ASSERT_EQ(inverse(kGolden) * kGolden, 1u);
  for (int fight : {0, 1, 99}) {
    // Aimed at a mix of the form seed * kGolden + fight + 1. For fight 1, worst * kGolden is 2^64
    // - 2, and adding 2 wraps to 0. A change to the mix in fightSeed needs a new formula here, or
    // the loop no longer reaches the zero case.
    const uint64_t worst = (0 - static_cast<uint64_t>(fight) - 1) * inverse(kGolden);
    EXPECT_NE(fightSeed(worst, fight), 0u) << "fight " << fight;
  }
}

class SimFights : public ::testing::Test {
protected:
  void SetUp() override {
    setLogEcho(false);
    takeLogLines();
  }
  void TearDown() override {
    takeLogLines();
    setLogEcho(true);
  }
  // Fields not set here, the scene among them, keep SimConfig's defaults. The numeric parameters
  // convert silently, so swapped arguments would still compile.
  static SimConfig config(int a, int b, int fights, float seconds, uint64_t seed) {
    SimConfig c;
    c.difficultyA = a;
    c.difficultyB = b;
    c.fights = fights;
    c.seconds = seconds;
    c.seed = seed;
    return c;
  }
};

TEST_F(SimFights, SameSeedSameSummary) {
  const SimConfig c = config(5, 7, 3, 2, 7);
  SimSummary first, second;
  std::string error;
  ASSERT_TRUE(runFights(c, first, error)) << error;
  ASSERT_TRUE(runFights(c, second, error)) << error;
  EXPECT_EQ(formatSummary(c, first), formatSummary(c, second));
  ASSERT_EQ(first.fights.size(), 3u);
  ASSERT_EQ(second.fights.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(first.fights[i].winner, second.fights[i].winner);
    // Compared exactly on purpose: a repeated fight must take the same steps, so even the last bit
    // of its length should agree.
    EXPECT_EQ(first.fights[i].seconds, second.fights[i].seconds);
    EXPECT_EQ(first.fights[i].hits, second.fights[i].hits);
  }
  EXPECT_EQ(first.logLines, second.logLines);

  // The summary adds up.
  EXPECT_EQ(first.winsA + first.winsB + first.draws, 3);
  // Adds up the single fights again, so the means in the summary are checked against their source
  // and not just against a second run.
  double seconds = 0, hits = 0;
  for (const FightResult& f : first.fights) {
    seconds += f.seconds;
    hits += f.hits;
  }
  EXPECT_NEAR(first.meanSeconds, seconds / 3, 1e-9);
  EXPECT_NEAR(first.hitsPerFight, hits / 3, 1e-9);
  const std::string text = formatSummary(c, first);
  EXPECT_NE(text.find("DuelArena: difficulty 5 (A) v 7 (B), 3 fights, seed 7, limit 2 s"), std::string::npos) << text;

  // Another seed plays another fight.
  FightResult other;
  ASSERT_TRUE(runFight(config(5, 7, 3, 2, 8), 0, other, error)) << error;
  // That the hits differ holds for these two seeds, not for any pair: different fights can land
  // equally many blows. If the arena's behaviour changes, this may need another seed.
  EXPECT_NE(other.hits, first.fights[0].hits);
}

TEST_F(SimFights, TimeLimitMakesADraw) {
  FightResult r;
  std::string error;
  ASSERT_TRUE(runFight(config(3, 8, 1, 2, 5), 0, r, error)) << error;
  // -1 marks a fight without a winner.
  EXPECT_EQ(r.winner, -1);
  EXPECT_NEAR(r.seconds, 2, 1e-3);
  EXPECT_GE(r.hits, 0);
}

// A seeded duel that ends in a knock-out early: the fighter left standing wins, before the limit.
// Fighters' Stats go in the frame of the death, which the count of that frame must survive.
TEST_F(SimFights, KnockOutEndsTheFightWithAWinner) {
  const SimConfig c = config(10, 4, 30, 12, 2);
  FightResult r;
  std::string error;
  // Plays fight 10 by its index without playing 0 to 9 first, which works because its seed comes
  // from the run seed and the index.
  ASSERT_TRUE(runFight(c, 10, r, error)) << error;
  ASSERT_NE(r.winner, -1) << "this duel ended in a knock-out after about 9.0 s when written; if the "
                             "arena has changed, pick a seed and fight that still end early";
  EXPECT_LT(r.seconds, 12);
  EXPECT_GT(r.seconds, 0);
  EXPECT_GT(r.hits, 0);
  FightResult again;
  // Playing it again straight after a knock-out also shows that the death leaves nothing in the
  // process that alters the next fight.
  ASSERT_TRUE(runFight(c, 10, again, error)) << error;
  EXPECT_EQ(again.winner, r.winner);
  EXPECT_EQ(again.seconds, r.seconds);
  EXPECT_EQ(again.hits, r.hits);
}

TEST_F(SimFights, SceneThatCannotHoldADuelIsRefused) {
  struct Case {
    const char* scene;
    const char* says;
  };
  // The first scene cannot be found at all; the second is refused for lacking a fighter object.
  // Both entry points, runFight and runFights, must pass the reason on.
  for (const Case& k : {Case{"NoSuchScene", "NoSuchScene"}, Case{"Sample", "needs \"FighterA\""}}) {
    SCOPED_TRACE(k.scene);
    SimConfig c = config(1, 2, 2, 1, 3);
    c.scene = k.scene;
    FightResult r;
    std::string error;
    EXPECT_FALSE(runFight(c, 0, r, error));
    EXPECT_NE(error.find(k.says), std::string::npos) << error;
    SimSummary s;
    // Without this, the message left by runFight could satisfy the check on runFights.
    error.clear();
    EXPECT_FALSE(runFights(c, s, error));
    EXPECT_NE(error.find(k.says), std::string::npos) << error;
  }
}

// The subcommand end to end through the executable: its output, and its exit status.
struct CommandRun {
  std::string out;
  int status = -1;
};
// popen captures only standard output, so the caller chooses what happens to standard error:
// "2>/dev/null" keeps it out of an exact comparison, "2>&1" brings messages into the text.
CommandRun runBinary(const std::string& args, const std::string& redirect) {
  const std::string cmd = std::string(RAGBLADE_BINARY) + " " + args + " " + redirect;
  CommandRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
  const int st = pclose(p);
  // An exit code exists only if the process ended by itself; otherwise the status is -1, as when
  // popen fails.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// The subcommand's output is the summary of the same fights played here.
TEST(SimCommand, PrintsTheSummaryOfTheSeededFightsAndRefusesBadArguments) {
  const CommandRun run = runBinary("sim --a 6 --b 2 --fights 2 --seconds 1 --seed 4 --each", "2>/dev/null");
  EXPECT_EQ(run.status, 0) << run.out;
  // These values must stay in step with the command line above, or the two outputs will differ.
  SimConfig c;
  c.difficultyA = 6;
  c.difficultyB = 2;
  c.fights = 2;
  c.seconds = 1;
  c.seed = 4;
  c.eachFight = true;
  setLogEcho(false);
  SimSummary here;
  std::string error;
  ASSERT_TRUE(runFights(c, here, error)) << error;
  takeLogLines();
  setLogEcho(true);
  EXPECT_EQ(run.out, formatSummary(c, here));
  // Fights are numbered from 1 in the text, so this is the last of the two that --each lists.
  EXPECT_NE(run.out.find("fight 2: "), std::string::npos) << run.out;

  const CommandRun bad = runBinary("sim --a 6 --b 12", "2>&1");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.out.find("--b expects a difficulty"), std::string::npos) << bad.out;
  EXPECT_NE(bad.out.find("usage: ragblade sim"), std::string::npos) << bad.out;
}

}  // namespace
}  // namespace rb
