/*
 * Runs the sim subcommand: bot against bot at a fixed frame time, with no window and no sound,
 * counted up for one pair of difficulties or for a table of all pairs. Arguments become a
 * SimConfig, the config becomes a list of jobs, playAll plays them here or in forked workers, and
 * summarise folds the results into what is printed or drawn. Workers hand results back only as
 * text lines on pipes, so workerMain and readReport must keep to one format. Log lines gather in a
 * buffer shared by all fights of a process, so it is emptied between fights.
 */
#include "app/Sim.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Settings.h"
#include "engine/graphics/Screen.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/PngWrite.h"
#include "engine/tween/TweenModule.h"
#include "fight/BOT.h"
#include "fight/Stats.h"
#include "match/MainConfig.h"

namespace rb {
namespace {

// Game time per frame, fixed so that a fight does not depend on how fast the machine plays it.
constexpr float kFrame = 1.0f / 60.0f;
// No such device: the sim's sound system stays silent.
constexpr const char* kSilentDevice = "ragblade-sim-silent";
constexpr const char* kFighters[2] = {"FighterA", "FighterB"};

// The whole text must be a number within [low, high]: for "12x" the parse stops at the x and the
// value is refused. Empty text needs its own test, since strtoll then leaves end on the closing
// zero byte, just as after a full parse. out is overwritten even when the answer is false.
bool parseInt(const std::string& text, long long low, long long high, long long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(text.c_str(), &end, 10);
  // Out of range, strtoll answers its limit: a seed past it must not quietly become that limit.
  return !text.empty() && *end == '\0' && errno != ERANGE && out >= low && out <= high;
}

// One "--name value" pair of the subcommand's own arguments.
bool readArgument(const std::string& name, const std::string& value, SimConfig& c, std::string& error) {
  long long n = 0;
  if (name == "--a" || name == "--b") {
    if (!parseInt(value, 0, 10, n)) {
      error = name + " expects a difficulty from 0 to 10, got \"" + value + "\"";
      return false;
    }
    (name == "--a" ? c.difficultyA : c.difficultyB) = static_cast<int>(n);
  } else if (name == "--fights") {
    if (!parseInt(value, 1, 1000000, n)) {
      error = "--fights expects a whole number from 1 to 1000000, got \"" + value + "\"";
      return false;
    }
    c.fights = static_cast<int>(n);
  } else if (name == "--seed") {
    if (!parseInt(value, 0, INT64_MAX, n)) {
      error = "--seed expects a whole number, got \"" + value + "\"";
      return false;
    }
    c.seed = static_cast<uint64_t>(n);
  } else if (name == "--jobs") {
    if (!parseInt(value, 1, 1024, n)) {
      error = "--jobs expects a whole number from 1 to 1024, got \"" + value + "\"";
      return false;
    }
    c.jobs = static_cast<int>(n);
  } else if (name == "--png") {
    if (value.empty()) {
      error = "--png expects a file path";
      return false;
    }
    c.png = value;
  } else if (name == "--seconds") {
    char* end = nullptr;
    const double s = std::strtod(value.c_str(), &end);
    // Written as !(s > 0) so that a NaN, which strtod reads from the text "nan", is refused
    // together with zero and negatives. Infinity fails the upper limit.
    if (value.empty() || *end != '\0' || !(s > 0) || s > 3600) {
      error = "--seconds expects game seconds in (0, 3600], got \"" + value + "\"";
      return false;
    }
    c.seconds = static_cast<float>(s);
  } else {
    error = "sim: unknown argument " + name;
    return false;
  }
  return true;
}

// Physics layers from the game's defaults and the command line's --set, never the user's file.
void applyPhysicsLayers(const Engine& engine, const std::vector<std::pair<std::string, std::string>>& sets) {
  std::vector<std::string> overrides;
  for (const auto& [k, v] : sets) overrides.push_back(k + "=" + v);
  Settings settings;
  settings.load(engine.assetPath("settings.json"), "", overrides);
  PhysicsSettings layers;
  std::string error;
  // A layer table that cannot be read does not stop the fight: the default settings stay as they
  // were, and the message joins that fight's log.
  if (PhysicsSettings::fromJson(settings.getJson("physics.layers", Json::object()), layers, &error))
    PhysicsWorld::setDefaultSettings(layers);
  else
    logLine("sim: physics.layers: " + error);
}

// The fighter of each side: index 0 plays difficulty A. Sides alternate from fight to fight.
// A fighter's Stats goes at the end of the frame in which it dies, so each side is held by its
// root (which stays) and its Stats looked up afresh every frame.
struct Duel {
  Handle<GameObject> root[2];
  bool alive[2] = {false, false};
  float hp[2] = {0, 0};
};

// Side 0 has difficulty A in every fight; only the body it controls changes. In fight 0 side 0 is
// FighterA, in fight 1 it is FighterB, so an advantage of one starting place evens out over an
// even number of fights. Everything later indexes by side, so a winner of 0 means difficulty A
// whichever body won.
bool setUpDuel(Engine& engine, const SimConfig& c, int fight, Duel& duel, std::string& error) {
  const bool swapped = fight % 2 == 1;
  for (int side = 0; side < 2; ++side) {
    const std::string root = kFighters[swapped ? 1 - side : side];
    GameObject* r = engine.find(root);
    BOT* bot = engine.find(root + "/_BodyMain") ? engine.find(root + "/_BodyMain")->getComponent<BOT>() : nullptr;
    const Stats* stats = r ? r->getComponent<Stats>() : nullptr;
    if (!bot || !stats) {
      error = "scene \"" + c.scene + "\" needs \"" + root + "\" with Stats and a \"_BodyMain\" with BOT";
      return false;
    }
    bot->Difficult = side == 0 ? c.difficultyA : c.difficultyB;
    duel.root[side] = r;
    duel.alive[side] = true;
    duel.hp[side] = stats->hp;
  }
  return true;
}

// A hit is a frame in which a fighter lost hit points; the frame of its death is one too.
int countHits(Duel& duel) {
  int hits = 0;
  for (int side = 0; side < 2; ++side) {
    // A side found dead once is skipped from then on, so its death adds a single hit.
    if (!duel.alive[side]) continue;
    const Stats* s = Stats::aliveOn(duel.root[side].get());
    if (!s) {
      duel.alive[side] = false;
      ++hits;
      continue;
    }
    if (s->hp < duel.hp[side]) ++hits;
    // Stored when hit points rise as well: after healing from 40 to 60, a drop to 50 still counts
    // as a hit. Several blows within one frame count as one, because only the values at the ends
    // of frames are compared.
    duel.hp[side] = s->hp;
  }
  return hits;
}

}  // namespace

// Collects into a local config and copies it to out only when everything has passed, so a refused
// command line leaves out untouched. The checks between arguments come after the loop, which lets
// them stand in any order; a repeated argument takes its last value.
bool parseSimArguments(const Options& options, SimConfig& out, std::string& error) {
  SimConfig c;
  // Zero stands for no seed given, so the config's own default stays.
  if (options.seed) c.seed = options.seed;
  if (!options.scene.empty()) c.scene = options.scene;
  bool haveA = false, haveB = false;
  for (size_t i = 0; i < options.rest.size(); ++i) {
    const std::string& name = options.rest[i];
    if (name == "--each") {
      c.eachFight = true;
      continue;
    }
    if (name == "--ladder") {
      c.ladder = true;
      continue;
    }
    const bool known = name == "--a" || name == "--b" || name == "--fights" || name == "--seed" ||
                       name == "--seconds" || name == "--jobs" || name == "--png";
    if (!known) {
      error = "sim: unknown argument " + name;
      return false;
    }
    if (i + 1 >= options.rest.size()) {
      error = name + " needs a value";
      return false;
    }
    // The increment consumes the value, so the loop goes on with the next name. Whatever follows a
    // name is taken as its value, even if it begins with two dashes.
    if (!readArgument(name, options.rest[++i], c, error)) return false;
    haveA = haveA || name == "--a";
    haveB = haveB || name == "--b";
  }
  if (c.ladder && (haveA || haveB)) {
    error = "--ladder plays every pair of difficulties: leave out --a and --b";
    return false;
  }
  if (!c.ladder && (!haveA || !haveB)) {
    error = "sim needs --a DIFF and --b DIFF (or --ladder)";
    return false;
  }
  if (!c.png.empty() && !c.ladder) {
    error = "--png draws the --ladder table";
    return false;
  }
  out = c;
  return true;
}

// Gives each fight its own seed from the run's seed and the fight's index alone, so a fight can be
// repeated whichever process plays it. The mixing steps are reversible, so two fights of one run
// get different seeds, apart from the result 0, which is replaced by 1. The difficulties take no
// part: fight 5 of every ladder pair has the same seed.
uint64_t fightSeed(uint64_t seed, int fight) {
  // splitmix64 of the pair
  uint64_t z = seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(fight) + 1;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return z ? z : 1;
}

// Plays one fight from a fresh engine to the end of the match or the time limit. It answers false
// if the scene cannot be loaded or lacks the fighters or the match object; a fight that reaches
// the limit is a normal result.
bool runFight(const SimConfig& c, int fight, FightResult& out, std::string& error) {
  Engine engine(EngineConfig{"", fightSeed(c.seed, fight)});
  engine.addModule(std::make_unique<TweenModule>());
  applyPhysicsLayers(engine, c.settings);
  if (!engine.loadSceneNow(c.scene, &error)) return false;
  Duel duel;
  if (!setUpDuel(engine, c, fight, duel, error)) return false;
  GameObject* holder = engine.find("_MainConfig");
  const MainConfig* match = holder ? holder->getComponent<MainConfig>() : nullptr;
  if (!match) {
    error = "scene \"" + c.scene + "\" has no \"_MainConfig\" with a MainConfig";
    return false;
  }
  out = FightResult{};
  // The half rounds to the nearest whole frame, since the float division may land just under it: 2
  // seconds give about 120.5, cut to 120 frames.
  const int frames = static_cast<int>(c.seconds / kFrame + 0.5f);
  int frame = 0;
  for (; frame < frames && !match->gameEnd; ++frame) {
    engine.runFrame(kFrame);
    out.hits += countHits(duel);
  }
  out.seconds = static_cast<float>(frame) * kFrame;
  const bool aliveA = duel.alive[0], aliveB = duel.alive[1];
  // Both alive at the limit and both dead are draws (-1); otherwise the side still alive wins.
  out.winner = aliveA == aliveB ? -1 : aliveA ? 0 : 1;
  return true;
}

namespace {

// One fight to play: the pair of difficulties and the fight's index in its pair's run.
struct Job {
  int a = 0, b = 0, fight = 0;
};
// What one job gave. In a worker run the parent's copy is filled line by line from the pipe, and
// done stays false until the job's result line has been read.
struct Played {
  FightResult result;
  std::vector<std::string> logged;  // each distinct line once
  std::string error;
  bool done = false;
};

// Expects an empty log buffer: all lines found after the fight are taken as this fight's, and
// taking them leaves the buffer empty for the next job. The set drops repeats and sorts the lines,
// so their original order is lost.
void playJob(const SimConfig& c, const Job& job, Played& out) {
  SimConfig pair = c;
  pair.difficultyA = job.a;
  pair.difficultyB = job.b;
  out.done = runFight(pair, job.fight, out.result, out.error) || !out.error.empty();
  const std::vector<std::string> logged = takeLogLines();
  const std::set<std::string> distinct(logged.begin(), logged.end());
  out.logged.assign(distinct.begin(), distinct.end());
}

// A log line on one line of the pipe.
std::string escape(const std::string& text) {
  // The backslash has to be doubled too, or a message holding a real backslash followed by the
  // letter n would come back as a line break.
  std::string out;
  for (char ch : text) {
    if (ch == '\\') out += "\\\\";
    else if (ch == '\n') out += "\\n";
    else out += ch;
  }
  return out;
}

// Undoes escape from left to right, taking two characters at each backslash. A doubled backslash
// followed by n therefore gives one backslash and the letter n, not a line break. A single
// backslash at the very end is kept as it is.
std::string unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      out += text[++i] == 'n' ? '\n' : text[i];
      continue;
    }
    out += text[i];
  }
  return out;
}

// A pipe may take only part of the text, so the loop goes on from what was sent. It retries after
// a signal and gives up on other errors without a message; the parent then notices the jobs that
// have no result line.
void writeAll(int fd, const std::string& text) {
  for (size_t sent = 0; sent < text.size();) {
    const ssize_t n = ::write(fd, text.data() + sent, text.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

// In a worker: plays every `stride`-th job from `first` and reports each on the pipe.
[[noreturn]] void workerMain(const SimConfig& c, const std::vector<Job>& jobs, size_t first, size_t stride, int fd) {
  takeLogLines();  // lines logged before the run are the parent's, not a fight's
  // With 3 workers and 8 jobs, worker 1 plays jobs 1, 4 and 7. Dealing them out in turn spreads
  // the ladder's pairs over the workers, and the job's index in each line lets the parent put the
  // result in its place.
  for (size_t i = first; i < jobs.size(); i += stride) {
    Played p;
    playJob(c, jobs[i], p);
    std::string report;
    for (const std::string& l : p.logged) report += "L " + std::to_string(i) + " " + escape(l) + "\n";
    if (!p.error.empty()) report += "E " + std::to_string(i) + " " + escape(p.error) + "\n";
    char line[128];
    // The result line goes last, so a job marked done already has its log lines and error. The
    // seconds are written as a hexadecimal float, which reads back to exactly the same value, so a
    // worker's result equals one played in this process.
    std::snprintf(line, sizeof line, "R %zu %d %a %d\n", i, p.result.winner, static_cast<double>(p.result.seconds),
                  p.result.hits);
    report += line;
    writeAll(fd, report);
  }
  ::close(fd);
  ::_exit(0);  // no destructors or exit hooks of the parent's objects in the copy
}

// Reads one worker's text back into played, placing each line by its job index. A last line
// without its line break, as a worker that died while writing would leave, is dropped.
void readReport(const std::string& text, std::vector<Played>& played) {
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) break;
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    char kind = 0;
    size_t index = 0;
    int used = 0;
    // The %n stores where the payload begins: for "R 3 0 0x1p+3 5" it is 4, leaving "0 0x1p+3 5".
    // It is not counted in the result, so 2 means that both the kind and the index were read.
    if (std::sscanf(line.c_str(), "%c %zu %n", &kind, &index, &used) < 2 || index >= played.size()) continue;
    const std::string rest = line.substr(static_cast<size_t>(used));
    Played& p = played[index];
    if (kind == 'L') p.logged.push_back(unescape(rest));
    if (kind == 'E') p.error = unescape(rest);
    double seconds = 0;
    if (kind == 'R' && std::sscanf(rest.c_str(), "%d %la %d", &p.result.winner, &seconds, &p.result.hits) == 3) {
      p.result.seconds = static_cast<float>(seconds);
      p.done = true;
    }
  }
}

// Never more workers than jobs, so none starts with nothing to do. Without a positive --jobs it is
// one per core; hardware_concurrency may answer 0 when it cannot tell, hence the floor of 1.
int workersFor(const SimConfig& c, size_t jobs) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return static_cast<int>(std::min<size_t>(jobs, static_cast<size_t>(c.jobs > 0 ? c.jobs : cores)));
}

// Every job, in worker processes when more than one is asked for: each fight has its own engine,
// world and seed either way, and the results come back in job order.
bool playAll(const SimConfig& c, const std::vector<Job>& jobs, std::vector<Played>& played, std::string& error) {
  played.assign(jobs.size(), Played{});
  const int workers = workersFor(c, jobs.size());
  // The sim is silent on one job as on many: a sound device the process already holds (in a
  // state of someone else's making) must not change what one job reports. And a worker is a
  // copy of this process with only this thread: a device's mixing thread may hold a lock at
  // that moment that the copy would wait on for ever.
  if (!audioOpen() || !audio().silent()) reopenAudio(kSilentDevice);
  takeLogLines();  // lines logged before the fights (the silent device's own) are no fight's
  if (workers <= 1) {
    for (size_t i = 0; i < jobs.size(); ++i) playJob(c, jobs[i], played[i]);
  } else {
    // Written out before the forks, so no worker starts with a copy of output still waiting in the
    // parent's buffers.
    std::fflush(nullptr);
    std::vector<pid_t> pids;
    std::vector<int> fds;
    // The parent closes each write end before the next fork. Otherwise later workers would inherit
    // it, and the pipe would not report its end when its own worker exits.
    for (int w = 0; w < workers; ++w) {
      int pipeFds[2];
      if (::pipe(pipeFds) != 0) break;
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(pipeFds[0]);
        // The copy also inherited the read ends of the workers started before it; only the parent
        // should hold those.
        for (int fd : fds) ::close(fd);
        workerMain(c, jobs, static_cast<size_t>(w), static_cast<size_t>(workers), pipeFds[1]);
      }
      ::close(pipeFds[1]);
      if (pid < 0) {
        ::close(pipeFds[0]);
        break;
      }
      pids.push_back(pid);
      fds.push_back(pipeFds[0]);
    }
    // Workers that did start are still read to the end and waited for before the failure is
    // returned. The test of error further down relies on it being empty when playAll is called.
    if (static_cast<int>(pids.size()) != workers) error = "cannot start the worker processes";
    // Read every pipe as it fills, so no worker waits on a full one.
    std::vector<std::string> reports(fds.size());
    std::vector<pollfd> polled;
    for (int fd : fds) polled.push_back({fd, POLLIN, 0});
    size_t open = polled.size();
    while (open > 0) {
      if (::poll(polled.data(), polled.size(), -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      for (size_t k = 0; k < polled.size(); ++k) {
        // A hang-up is handled by reading too, since the pipe may still hold data after its worker
        // has exited; only a read of 0 bytes or an error closes it.
        if (polled[k].fd < 0 || !(polled[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[65536];
        const ssize_t n = ::read(polled[k].fd, buffer, sizeof buffer);
        if (n > 0) {
          reports[k].append(buffer, static_cast<size_t>(n));
          continue;
        }
        if (n < 0 && errno == EINTR) continue;
        ::close(polled[k].fd);
        // poll passes over negative descriptors, so the entry can stay and k keeps matching
        // reports.
        polled[k].fd = -1;
        --open;
      }
    }
    // Collects the finished processes so none is left as a zombie. The exit status is not needed:
    // a worker that died early shows up below as a job that is not done.
    for (pid_t pid : pids) ::waitpid(pid, nullptr, 0);
    if (!error.empty()) return false;
    for (const std::string& r : reports) readReport(r, played);
  }
  // The check runs in job order, so of several failures the one with the lowest job index is
  // reported, whichever worker met it first.
  for (size_t i = 0; i < played.size(); ++i) {
    if (!played[i].error.empty()) {
      error = played[i].error;
      return false;
    }
    if (!played[i].done) {
      error = "a worker stopped before fight " + std::to_string(jobs[i].fight + 1) + " of " + std::to_string(jobs[i].a) +
              " v " + std::to_string(jobs[i].b) + " was played";
      return false;
    }
  }
  return true;
}

// Sums played[from] up to, but not including, played[from + count]. The count must be above 0
// because both means divide by it; --fights accepts nothing below 1. Each fight holds a log line
// at most once, so logLines counts fights, not occurrences.
void summarise(const std::vector<Played>& played, size_t from, size_t count, SimSummary& out) {
  out = SimSummary{};
  double seconds = 0, hits = 0;
  for (size_t i = from; i < from + count; ++i) {
    const FightResult& r = played[i].result;
    (r.winner == 0 ? out.winsA : r.winner == 1 ? out.winsB : out.draws) += 1;
    seconds += r.seconds;
    hits += r.hits;
    out.fights.push_back(r);
    for (const std::string& l : played[i].logged) ++out.logLines[l];
  }
  out.meanSeconds = seconds / static_cast<double>(count);
  out.hitsPerFight = hits / static_cast<double>(count);
}

}  // namespace

bool runFights(const SimConfig& c, SimSummary& out, std::string& error) {
  std::vector<Job> jobs;
  for (int i = 0; i < c.fights; ++i) jobs.push_back({c.difficultyA, c.difficultyB, i});
  std::vector<Played> played;
  if (!playAll(c, jobs, played, error)) return false;
  summarise(played, 0, jobs.size(), out);
  return true;
}

// Plays every ordered pair, equal difficulties included. Jobs are laid out by row, then column,
// then fight, and the summing below depends on that layout. The log lines gathered by summarise
// are not passed on.
bool runLadder(const SimConfig& c, Ladder& out, std::string& error) {
  std::vector<Job> jobs;
  for (int a = 0; a < Ladder::kLevels; ++a)
    for (int b = 0; b < Ladder::kLevels; ++b)
      for (int i = 0; i < c.fights; ++i) jobs.push_back({a, b, i});
  std::vector<Played> played;
  if (!playAll(c, jobs, played, error)) return false;
  out = Ladder{};
  const size_t n = static_cast<size_t>(c.fights);
  for (int a = 0; a < Ladder::kLevels; ++a)
    for (int b = 0; b < Ladder::kLevels; ++b) {
      SimSummary s;
      // Start of the pair's block: with 20 fights a pair, row 0 and column 3 begin at job 60 and
      // end at job 79.
      summarise(played, static_cast<size_t>(a * Ladder::kLevels + b) * n, n, s);
      out.winRate[a][b] = static_cast<double>(s.winsA) / static_cast<double>(n);
      out.drawRate[a][b] = static_cast<double>(s.draws) / static_cast<double>(n);
    }
  return true;
}

// The columns line up because each header and each rate is 5 characters wide, and the 3 spaces
// before the headers match the row label's 2 digits and space. A rate of 0.25 prints as 25.
std::string formatLadder(const SimConfig& c, const Ladder& l) {
  std::string text = c.scene + ": win rate (%) of the row's difficulty against the column's, " +
                     std::to_string(c.fights) + " fights a pair, seed " + std::to_string(c.seed) + "\n   ";
  char cell[32];
  for (int b = 0; b < Ladder::kLevels; ++b) {
    std::snprintf(cell, sizeof cell, "%5d", b);
    text += cell;
  }
  text += "\n";
  for (int a = 0; a < Ladder::kLevels; ++a) {
    std::snprintf(cell, sizeof cell, "%2d ", a);
    text += cell;
    for (int b = 0; b < Ladder::kLevels; ++b) {
      std::snprintf(cell, sizeof cell, "%5.0f", 100.0 * l.winRate[a][b]);
      text += cell;
    }
    text += "\n";
  }
  return text;
}

// Draws the table as coloured squares, rows down and columns across, below a title strip. The
// surface and the fonts are released on the way out whether or not the file could be written.
bool writeLadderPng(const Ladder& l, const SimConfig& c, const std::string& path, std::string& error) {
  constexpr int kCell = 56, kMargin = 64, kTitle = 40;
  const int side = kMargin + Ladder::kLevels * kCell + 16;
  SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, side, side + kTitle, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!image) {
    error = std::string("cannot make the picture: ") + SDL_GetError();
    return false;
  }
  SDL_FillRect(image, nullptr, SDL_MapRGB(image->format, 250, 250, 250));
  // Text is optional: if the font library or a font file is not available, the pointer is null,
  // the helper below returns at once, and the coloured squares are still drawn.
  const bool fonts = TTF_WasInit() || TTF_Init() == 0;
  TTF_Font* font = fonts ? TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 15) : nullptr;
  TTF_Font* bold = fonts ? TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 15) : nullptr;
  // Draws s centred on (cx, cy), using the rendered size to find the top left corner.
  const auto text = [&](TTF_Font* f, const std::string& s, int cx, int cy, SDL_Color color) {
    if (!f) return;
    SDL_Surface* t = TTF_RenderUTF8_Blended(f, s.c_str(), color);
    if (!t) return;
    SDL_Rect at{cx - t->w / 2, cy - t->h / 2, t->w, t->h};
    SDL_BlitSurface(t, nullptr, image, &at);
    SDL_FreeSurface(t);
  };
  const SDL_Color ink{30, 30, 30, 255};
  text(bold, "win rate of the row's difficulty (" + std::to_string(c.fights) + " fights a pair, seed " +
                 std::to_string(c.seed) + ")", side / 2, kTitle / 2, ink);
  for (int a = 0; a < Ladder::kLevels; ++a) {
    text(bold, std::to_string(a), kMargin / 2, kTitle + kMargin + a * kCell + kCell / 2, ink);
    text(bold, std::to_string(a), kMargin + a * kCell + kCell / 2, kTitle + kMargin / 2, ink);
    for (int b = 0; b < Ladder::kLevels; ++b) {
      // Red for the row losing, white for even, green for the row winning.
      const double w = l.winRate[a][b];
      // Distance from an even score, from 0 at a rate of 0.5 to 1 at 0 or 1. Draws count as not
      // won: 4 wins, 2 losses and 4 draws give 0.4, which is shaded towards red.
      const double t = std::clamp(std::abs(w - 0.5) * 2.0, 0.0, 1.0);
      // Moves a channel from white towards its full colour by t. A rate of 0.75 gives t = 0.5, so
      // the green fill becomes (147, 207, 162).
      const auto mixTo = [&](int to) { return static_cast<Uint8>(255 + (to - 255) * t); };
      const SDL_Color fill = w >= 0.5 ? SDL_Color{mixTo(40), mixTo(160), mixTo(70), 255}
                                      : SDL_Color{mixTo(200), mixTo(50), mixTo(50), 255};
      // One pixel is left free on every side, which makes a gap of 2 between squares: row 0,
      // column 1 starts at (121, 105) and is 54 wide.
      SDL_Rect cell{kMargin + b * kCell + 1, kTitle + kMargin + a * kCell + 1, kCell - 2, kCell - 2};
      SDL_FillRect(image, &cell, SDL_MapRGB(image->format, fill.r, fill.g, fill.b));
      // White digits on strong fills, that is for rates above 0.8 or below 0.2, and dark ones on
      // pale fills.
      const SDL_Color number = t > 0.6 ? SDL_Color{255, 255, 255, 255} : ink;
      text(font, std::to_string(static_cast<int>(std::lround(100 * w))), cell.x + cell.w / 2, cell.y + cell.h / 2, number);
    }
  }
  if (font) TTF_CloseFont(font);
  if (bold) TTF_CloseFont(bold);
  const bool ok = savePng(image, path.c_str()) == 0;
  if (!ok) error = "cannot write " + path + ": " + SDL_GetError();
  SDL_FreeSurface(image);
  return ok;
}

std::string formatSummary(const SimConfig& c, const SimSummary& s) {
  char line[256];
  std::string text;
  // Formats one piece into the shared buffer and appends it; a piece can hold at most 255
  // characters.
  auto add = [&](const char* format, auto... args) {
    std::snprintf(line, sizeof line, format, args...);
    text += line;
  };
  if (c.eachFight)
    for (size_t i = 0; i < s.fights.size(); ++i) {
      const FightResult& f = s.fights[i];
      // The winner is stored as a side, so it is turned back into that side's difficulty here.
      const std::string who = f.winner < 0 ? "draw" : "difficulty " + std::to_string(f.winner == 0 ? c.difficultyA : c.difficultyB);
      add("fight %zu: %s after %.2f s, %d hits\n", i + 1, who.c_str(), f.seconds, f.hits);
    }
  const double n = c.fights;
  add("%s: difficulty %d (A) v %d (B), %d fights, seed %llu, limit %.0f s\n", c.scene.c_str(), c.difficultyA,
      c.difficultyB, c.fights, static_cast<unsigned long long>(c.seed), c.seconds);
  add("wins A (%d): %d (%.1f %%)\n", c.difficultyA, s.winsA, 100.0 * s.winsA / n);
  add("wins B (%d): %d (%.1f %%)\n", c.difficultyB, s.winsB, 100.0 * s.winsB / n);
  add("draws: %d (%.1f %%)\n", s.draws, 100.0 * s.draws / n);
  add("mean fight length: %.2f s\n", s.meanSeconds);
  add("hits per fight: %.2f\n", s.hitsPerFight);
  return text;
}

// Returns 0 on success and 2 for bad arguments or a failed run. Results go to stdout, errors and
// log lines to stderr, so the table or summary can be redirected by itself.
int runSim(const Options& options) {
  SimConfig config;
  std::string error;
  if (!parseSimArguments(options, config, error)) {
    std::fprintf(stderr, "ragblade: %s\nusage: ragblade sim --a DIFF --b DIFF [--fights N] [--seed S] [--seconds T] [--each] [--jobs N]\n"
                 "       ragblade sim --ladder [--fights N] [--seed S] [--seconds T] [--jobs N] [--png PATH]\n",
                 error.c_str());
    return 2;
  }
  for (const auto& kv : options.settings) config.settings.push_back(kv);
  Screen::setSize(options.screenWidth, options.screenHeight);
  // Each fight logs into the buffer; a line is shown once, with the number of fights that gave it.
  setLogEcho(false);
  reopenAudio(kSilentDevice);  // no sound device: every sound call stays silent
  // Drops what was logged while setting up, so it is not counted as the first fight's.
  takeLogLines();
  if (config.ladder) {
    Ladder ladder;
    // The picture is written only after the whole ladder has been played, and if that fails the
    // text table is not printed either.
    const bool ok = runLadder(config, ladder, error) && (config.png.empty() || writeLadderPng(ladder, config, config.png, error));
    setLogEcho(true);
    if (!ok) {
      std::fprintf(stderr, "ragblade: sim: %s\n", error.c_str());
      return 2;
    }
    std::fputs(formatLadder(config, ladder).c_str(), stdout);
    return 0;
  }
  SimSummary summary;
  const bool ok = runFights(config, summary, error);
  // After a failed run the summary is still empty, so this prints nothing and only the error
  // follows.
  for (const auto& [l, count] : summary.logLines) std::fprintf(stderr, "log (%d fights): %s\n", count, l.c_str());
  setLogEcho(true);
  if (!ok) {
    std::fprintf(stderr, "ragblade: sim: %s\n", error.c_str());
    return 2;
  }
  std::fputs(formatSummary(config, summary).c_str(), stdout);
  return 0;
}

}  // namespace rb
