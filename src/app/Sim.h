#pragma once
// `ragblade sim`: headless duels between two computer fighters in the "DuelArena" scene, for
// tuning the difficulty levels. Deterministic for a seed.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/Options.h"

namespace rb {

struct SimConfig {
  int difficultyA = 0;
  int difficultyB = 0;
  int fights = 100;
  uint64_t seed = 1;
  float seconds = 90;  // game time after which a fight is a draw
  std::string scene = "DuelArena";
  bool eachFight = false;  // one line per fight as well
  int jobs = 0;            // worker processes; 0: one per core
  bool ladder = false;     // every pair of difficulties 0..10 instead of --a v --b
  std::string png;         // with --ladder: the table drawn as a heat map
  std::vector<std::pair<std::string, std::string>> settings;  // --set key=value
};

// Reads "--a DIFF --b DIFF [--fights N] [--seed S] [--seconds T] [--each] [--jobs N]" or
// "--ladder [--fights N] [--seed S] [--seconds T] [--jobs N] [--png PATH]" (the seed may also
// come through the common --seed option). False with a message on bad input.
bool parseSimArguments(const Options& options, SimConfig& out, std::string& error);

struct FightResult {
  int winner = -1;  // 0: the fighter of difficulty A, 1: of difficulty B, -1: a draw
  float seconds = 0;
  int hits = 0;     // damaging hits on either fighter
};

struct SimSummary {
  int winsA = 0, winsB = 0, draws = 0;
  double meanSeconds = 0;
  double hitsPerFight = 0;
  std::vector<FightResult> fights;
  std::map<std::string, int> logLines;  // each line logged, with the number of fights that gave it
};

// The engine seed of one fight: from the run's seed and the fight's index, never 0.
uint64_t fightSeed(uint64_t seed, int fight);
// One duel in a fresh engine. False with a message when the arena cannot be set up.
bool runFight(const SimConfig& config, int fight, FightResult& out, std::string& error);
// Every fight of the run, on config.jobs worker processes (each fight in its own engine, so the
// result is the same whatever the number); false with a message when one cannot be set up.
bool runFights(const SimConfig& config, SimSummary& out, std::string& error);
std::string formatSummary(const SimConfig& config, const SimSummary& summary);

// Every pair of difficulties 0..10: winRate[a][b] is the share of fights (0..1) that the fighter
// of difficulty a won against one of difficulty b.
struct Ladder {
  static constexpr int kLevels = 11;
  double winRate[kLevels][kLevels] = {};
  double drawRate[kLevels][kLevels] = {};
};
bool runLadder(const SimConfig& config, Ladder& out, std::string& error);
std::string formatLadder(const SimConfig& config, const Ladder& ladder);
// The table as a heat map with the percentages in the cells; false with a message.
bool writeLadderPng(const Ladder& ladder, const SimConfig& config, const std::string& path, std::string& error);

// The subcommand: prints the summary on stdout. 0 on success, 2 on bad arguments or scene.
int runSim(const Options& options);

}  // namespace rb
