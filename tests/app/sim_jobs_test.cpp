// `ragblade sim` on worker processes: the same fights, log lines and summary whatever the number
// of workers; the ladder's table of every pair, its picture, and its arguments.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL2/SDL_image.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Sim.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace rb {
namespace {

// Each test runs one SimConfig through runFights or runLadder with different values of jobs and
// compares the results, or checks how the sim's arguments are read. Where the fights can be
// played, the run with one job is the reference, and formatted text must match it exactly. Log
// echo and the collected log lines belong to the whole process, so the fixture silences the echo
// and empties the log before each test, then empties it again and restores the echo.
class SimJobs : public ::testing::Test {
protected:
  void SetUp() override {
    setLogEcho(false);
    takeLogLines();
  }
  void TearDown() override {
    takeLogLines();
    setLogEcho(true);
  }
};

TEST_F(SimJobs, AnyNumberOfWorkersGivesTheSameFightsAsOne) {
  // The process's sound as another part of it left it: a sound system of its own came and went,
  // and the shared one's context is no longer the current one. One job in this process must
  // still report what the workers report.
  reopenAudio("");
  { AudioSystem other; }
  // Anything logged while the audio was rearranged must go, or it could end up in the reference
  // run's log lines and fail the comparison.
  takeLogLines();
  SimConfig c;
  c.difficultyA = 4;
  c.difficultyB = 9;
  c.fights = 7;
  c.seconds = 3;
  c.seed = 11;
  c.eachFight = true;
  c.jobs = 1;
  SimSummary one;
  std::string error;
  ASSERT_TRUE(runFights(c, one, error)) << error;
  int hits = 0;
  for (const FightResult& f : one.fights) hits += f.hits;
  // If no blow landed, the summaries could agree even with wrongly seeded fights, so the reference
  // must contain some hits.
  ASSERT_GT(hits, 0) << "fights long enough to differ";
  // Seven fights do not divide evenly among 2 or 3 workers, 7 matches the count exactly, and 16
  // leaves more workers than fights.
  for (int jobs : {2, 3, 7, 16}) {
    SCOPED_TRACE(jobs);
    c.jobs = jobs;
    SimSummary many;
    ASSERT_TRUE(runFights(c, many, error)) << error;
    EXPECT_EQ(formatSummary(c, many), formatSummary(c, one));
    EXPECT_EQ(many.logLines, one.logLines);
    ASSERT_EQ(many.fights.size(), one.fights.size());
    // The raw lengths are compared without tolerance: a value handed back by a worker must not
    // lose digits that the formatted summary might hide.
    for (size_t i = 0; i < one.fights.size(); ++i) EXPECT_EQ(many.fights[i].seconds, one.fights[i].seconds) << i;
  }
}

TEST_F(SimJobs, AFightThatCannotBeSetUpIsReportedFromAWorkerToo) {
  SimConfig c;
  c.scene = "NoSuchArena";
  c.fights = 3;
  for (int jobs : {1, 3}) {
    SCOPED_TRACE(jobs);
    c.jobs = jobs;
    SimSummary s;
    // A new string on each pass, so the message from one job cannot satisfy the check for three.
    std::string error;
    EXPECT_FALSE(runFights(c, s, error));
    EXPECT_NE(error.find("NoSuchArena"), std::string::npos) << error;
  }
}

TEST_F(SimJobs, TheLadderFillsEveryPairTheSameWayOnAnyNumberOfWorkersAndDrawsIt) {
  SimConfig c;
  c.fights = 1;
  c.seconds = 0.5f;
  c.seed = 3;
  c.jobs = 1;
  Ladder serial, parallel;
  std::string error;
  ASSERT_TRUE(runLadder(c, serial, error)) << error;
  c.jobs = 5;
  ASSERT_TRUE(runLadder(c, parallel, error)) << error;
  EXPECT_EQ(formatLadder(c, parallel), formatLadder(c, serial));
  for (int a = 0; a < Ladder::kLevels; ++a)
    for (int b = 0; b < Ladder::kLevels; ++b) {
      EXPECT_GE(serial.winRate[a][b], 0.0);
      // Wins and draws are shares of the same fights, so together they cannot pass 1; the small
      // margin is for rounding.
      EXPECT_LE(serial.winRate[a][b] + serial.drawRate[a][b], 1.0 + 1e-9);
    }
  const std::string text = formatLadder(c, serial);
  // Counts line ends, so the last row needs one too: one per level plus two more lines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + Ladder::kLevels) << text;

  const std::string png = std::filesystem::temp_directory_path() / ("rb_ladder_" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(writeLadderPng(serial, c, png, error)) << error;
  SDL_Surface* image = IMG_Load(png.c_str());
  ASSERT_NE(image, nullptr) << IMG_GetError();
  EXPECT_GT(image->w, 11 * 40);
  SDL_FreeSurface(image);
  std::filesystem::remove(png);
  EXPECT_FALSE(writeLadderPng(serial, c, "/no/such/folder/ladder.png", error));
  EXPECT_NE(error.find("/no/such/folder/ladder.png"), std::string::npos) << error;
}

TEST_F(SimJobs, LadderAndJobsArgumentsAreChecked) {
  // Fills Options directly, without parseOptions, so a refusal can only come from the sim's own
  // checks.
  const auto parse = [](std::vector<std::string> rest, SimConfig& c, std::string& error) {
    Options o;
    o.subcommand = "sim";
    o.rest = std::move(rest);
    return parseSimArguments(o, c, error);
  };
  SimConfig c;
  std::string error;
  ASSERT_TRUE(parse({"--ladder", "--fights", "2", "--png", "/tmp/x.png", "--jobs", "3"}, c, error)) << error;
  EXPECT_TRUE(c.ladder);
  EXPECT_EQ(c.png, "/tmp/x.png");
  EXPECT_EQ(c.jobs, 3);
  struct Bad {
    std::vector<std::string> rest;
    const char* says;
  };
  const Bad bad[] = {
      {{"--ladder", "--a", "1"}, "leave out --a and --b"},
      {{"--a", "1", "--b", "2", "--png", "p.png"}, "--png draws the --ladder table"},
      {{"--a", "1", "--b", "2", "--jobs", "0"}, "--jobs expects"},
      {{"--a", "1", "--b", "2", "--jobs", "many"}, "--jobs expects"},
      {{"--b", "2"}, "or --ladder"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.says);
    EXPECT_FALSE(parse(b.rest, c, error));
    EXPECT_NE(error.find(b.says), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace rb
