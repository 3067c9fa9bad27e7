#include "app/Sim.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Settings.h"
#include "engine/graphics/Screen.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenModule.h"
#include "fight/BOT.h"
#include "fight/Stats.h"
#include "match/MainConfig.h"

namespace rb {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kFighters[2] = {"FighterA", "FighterB"};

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
  } else if (name == "--seconds") {
    char* end = nullptr;
    const double s = std::strtod(value.c_str(), &end);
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
    if (!duel.alive[side]) continue;
    const Stats* s = Stats::aliveOn(duel.root[side].get());
    if (!s) {
      duel.alive[side] = false;
      ++hits;
      continue;
    }
    if (s->hp < duel.hp[side]) ++hits;
    duel.hp[side] = s->hp;
  }
  return hits;
}

}  // namespace

bool parseSimArguments(const Options& options, SimConfig& out, std::string& error) {
  SimConfig c;
  if (options.seed) c.seed = options.seed;
  if (!options.scene.empty()) c.scene = options.scene;
  bool haveA = false, haveB = false;
  for (size_t i = 0; i < options.rest.size(); ++i) {
    const std::string& name = options.rest[i];
    if (name == "--each") {
      c.eachFight = true;
      continue;
    }
    const bool known = name == "--a" || name == "--b" || name == "--fights" || name == "--seed" || name == "--seconds";
    if (!known) {
      error = "sim: unknown argument " + name;
      return false;
    }
    if (i + 1 >= options.rest.size()) {
      error = name + " needs a value";
      return false;
    }
    if (!readArgument(name, options.rest[++i], c, error)) return false;
    haveA = haveA || name == "--a";
    haveB = haveB || name == "--b";
  }
  if (!haveA || !haveB) {
    error = "sim needs --a DIFF and --b DIFF";
    return false;
  }
  out = c;
  return true;
}

uint64_t fightSeed(uint64_t seed, int fight) {
  // splitmix64 of the pair
  uint64_t z = seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(fight) + 1;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return z ? z : 1;
}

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
  const int frames = static_cast<int>(c.seconds / kFrame + 0.5f);
  int frame = 0;
  for (; frame < frames && !match->gameEnd; ++frame) {
    engine.runFrame(kFrame);
    out.hits += countHits(duel);
  }
  out.seconds = static_cast<float>(frame) * kFrame;
  const bool aliveA = duel.alive[0], aliveB = duel.alive[1];
  out.winner = aliveA == aliveB ? -1 : aliveA ? 0 : 1;
  return true;
}

bool runFights(const SimConfig& c, SimSummary& out, std::string& error) {
  out = SimSummary{};
  double seconds = 0, hits = 0;
  for (int i = 0; i < c.fights; ++i) {
    FightResult r;
    if (!runFight(c, i, r, error)) return false;
    (r.winner == 0 ? out.winsA : r.winner == 1 ? out.winsB : out.draws) += 1;
    seconds += r.seconds;
    hits += r.hits;
    out.fights.push_back(r);
    const std::vector<std::string> logged = takeLogLines();
    for (const std::string& l : std::set<std::string>(logged.begin(), logged.end())) ++out.logLines[l];
  }
  out.meanSeconds = seconds / c.fights;
  out.hitsPerFight = hits / c.fights;
  return true;
}

std::string formatSummary(const SimConfig& c, const SimSummary& s) {
  char line[256];
  std::string text;
  auto add = [&](const char* format, auto... args) {
    std::snprintf(line, sizeof line, format, args...);
    text += line;
  };
  if (c.eachFight)
    for (size_t i = 0; i < s.fights.size(); ++i) {
      const FightResult& f = s.fights[i];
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

int runSim(const Options& options) {
  SimConfig config;
  std::string error;
  if (!parseSimArguments(options, config, error)) {
    std::fprintf(stderr, "ragblade: %s\nusage: ragblade sim --a DIFF --b DIFF [--fights N] [--seed S] [--seconds T] [--each]\n",
                 error.c_str());
    return 2;
  }
  for (const auto& kv : options.settings) config.settings.push_back(kv);
  Screen::setSize(options.screenWidth, options.screenHeight);
  // Each fight logs into the buffer; a line is shown once, with the number of fights that gave it.
  setLogEcho(false);
  reopenAudio("ragblade-sim-silent");  // no sound device: every sound call stays silent
  takeLogLines();
  SimSummary summary;
  const bool ok = runFights(config, summary, error);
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
