// The same seed, options and driver input give the same fight: after 60 seconds of story fight
// 1 the positions and velocities of every fighter's bodies and their health hash to a pinned
// value, so any change to the simulation is noticed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Re-pin on purpose only after a change meant to alter the simulation (physics, fighter or bot
// behaviour, random draws): run this test, check the fight still plays as it should, and copy the
// hash it prints here.
constexpr uint64_t kPinnedHash = 9883149889517624389u;

std::vector<Json> session(const fs::path& dir, const std::vector<Json>& commands) {
  const fs::path in = dir / "in.jsonl", out = dir / "out.jsonl";
  {
    std::ofstream f(in);
    for (const Json& c : commands) f << c.dump() << '\n';
  }
  fs::remove(dir / "profile.db");
  const std::string cmd = std::string(RAGBLADE_BINARY) + " --drive --scene 3 --seed 11 --dt 0.0166666675 --profile " +
                          (dir / "profile.db").string() + " --set analytics.path=" + (dir / "events.jsonl").string() +
                          " < " + in.string() + " > " + out.string() + " 2>/dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::vector<Json> answers;
  std::ifstream f(out);
  for (std::string line; std::getline(f, line);) answers.push_back(Json::parse(line, nullptr, false));
  return answers;
}

uint64_t fnv1a(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Plays the fight and answers the final state as text: every body's position and velocities,
// then each fighter's health.
std::string finalState(const fs::path& dir) {
  const std::vector<Json> first = session(dir, {{{"cmd", "find"}, {"component", "RigidBody2D"}}});
  std::vector<std::string> bodies;
  for (const Json& o : first.at(0)["objects"]) {
    const std::string p = o["path"];
    if (p.rfind("/HERO/", 0) == 0 || p.rfind("/Enemy1/", 0) == 0) bodies.push_back(p);
  }
  EXPECT_GT(bodies.size(), 4u) << "both ragdolls are there";
  std::vector<Json> script = {{{"cmd", "frames"}, {"n", 3600}}};
  for (const std::string& b : bodies) {
    script.push_back({{"cmd", "object"}, {"name", b}});
    script.push_back({{"cmd", "call"}, {"object", b}, {"component", "RigidBody2D"}, {"op", "velocity"}});
    script.push_back({{"cmd", "call"}, {"object", b}, {"component", "RigidBody2D"}, {"op", "angularVelocity"}});
  }
  for (const char* f : {"HERO", "Enemy1"})
    script.push_back({{"cmd", "get"}, {"object", f}, {"component", "Stats"}, {"field", "hp"}});
  const std::vector<Json> a = session(dir, script);
  EXPECT_EQ(a.size(), script.size());
  EXPECT_EQ(a.at(0)["frame"], 3600);
  std::string state;
  size_t i = 1;
  for (const std::string& b : bodies) {
    state += b + " " + a.at(i)["object"]["position"].dump() + " " + a.at(i + 1)["result"].dump() + " " +
             a.at(i + 2)["result"].dump() + "\n";
    i += 3;
  }
  state += "hp " + a.at(i)["value"].dump() + " " + a.at(i + 1)["value"].dump() + "\n";
  return state;
}

TEST(Determinism, TheSameSeedAndInputGiveThePinnedFinalState) {
  const fs::path dir = fs::temp_directory_path() / ("rb_determinism_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string once = finalState(dir);
  const std::string again = finalState(dir);
  fs::remove_all(dir);
  EXPECT_EQ(once, again) << "two runs with the same seed and input differ";
  const uint64_t hash = fnv1a(once);
  EXPECT_EQ(hash, kPinnedHash) << "the fight's final state changed:\n"
                               << once << "If the simulation was changed on purpose, set kPinnedHash in "
                               << __FILE__ << " to " << hash << "u";
}

}  // namespace
