// The driver in a real fight scene: the events of the start scene are there at the first call,
// the computer fighters' run-time state (their draw bounds and delays from the difficulty
// table, the current action) is readable and writable, and nothing is sent to a browser.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Runs one driver session over stdin and answers its lines.
std::vector<Json> session(const fs::path& dir, const std::string& scene, const std::vector<Json>& commands) {
  const fs::path in = dir / "in.jsonl", out = dir / "out.jsonl";
  {
    // The inner block closes the stream, and so flushes it, before the game reads the file.
    std::ofstream f(in);
    // dump() without an indent keeps a command on one line and escapes newlines inside strings, as
    // a protocol of one command per line needs.
    for (const Json& c : commands) f << c.dump() << '\n';
  }
  // The profile and events paths depend on dir alone, so two sessions given the same folder share
  // those files.
  const std::string cmd = std::string(RAGBLADE_BINARY) + " --drive --scene " + scene + " --seed 3 --profile " +
                          (dir / "profile.db").string() + " --set analytics.path=" + (dir / "events.jsonl").string() +
                          " < " + in.string() + " > " + out.string() + " 2>/dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::vector<Json> answers;
  std::ifstream f(out);
  for (std::string line; std::getline(f, line);) answers.push_back(Json::parse(line, nullptr, false));
  return answers;
}

// Gives the test a folder named by process id, so test processes running at the same time do not
// share files. It is emptied before use in case an earlier process with the same id left one
// behind.
class DriverFightState : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("rb_fight_state_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// Uses two sessions of the same scene and seed: the first finds the paths of the computer
// fighters, the second builds its script from those paths and checks the values.
TEST_F(DriverFightState, StartSceneEventsAndComputerFighterStateAreThere) {
  // The order matters: the first events call takes what is pending, the third command must then
  // find nothing new, and the last asks for the full list again to compare with the first.
  const std::vector<Json> first = session(dir_, "TrainingRoom",
                                          {{{"cmd", "events"}},
                                           {{"cmd", "find"}, {"component", "BOT"}},
                                           {{"cmd", "events"}},
                                           {{"cmd", "events"}, {"all", true}}});
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first[2]["events"], Json::array()) << "each event is answered once";
  EXPECT_EQ(first[3]["events"], first[0]["events"]) << "all: every event since the session began";
  std::vector<std::string> names;
  for (const Json& e : first[0]["events"]) names.push_back(e["name"]);
  EXPECT_NE(std::find(names.begin(), names.end(), "LevelStart"), names.end())
      << "reported while the start scene was made: " << first[0];
  const Json& bots = first[1]["objects"];
  ASSERT_GE(bots.size(), 1u) << first[1];

  // Each computer fighter's draw bounds and delays follow its difficulty after its first frame.
  struct Row {
    int min, max;
    double attack, move;
  };
  // Keyed by difficulty, 0 to 10. A fighter at difficulty 4, for example, must have draw bounds -1
  // and 3, an attack delay of 1.0 and a move delay of 2.0.
  const std::map<int, Row> table = {{0, {-3, 5, 3.0, 2.5}}, {1, {-3, 5, 2.0, 2.5}}, {2, {-2, 5, 2.0, 2.0}},
                                    {3, {-1, 4, 1.0, 2.0}}, {4, {-1, 3, 1.0, 2.0}}, {5, {-1, 3, 1.5, 1.8}},
                                    {6, {-1, 2, 2.5, 1.5}}, {7, {0, 2, 3.0, 1.5}},  {8, {0, 2, 4.0, 1.5}},
                                    {9, {0, 2, 5.0, 1.7}},  {10, {0, 1, 1.0, 1.5}}};
  // The order is relied on below: row[0] is the difficulty, row[1] to row[4] are compared with the
  // table, and row[5] only has to be readable.
  const char* fields[] = {"Difficult", "rndActionMin", "rndActionMax", "atkActionDelay", "moveActionDelay", "action"};
  std::vector<Json> script = {{{"cmd", "frames"}, {"n", 2}}};
  for (const Json& b : bots)
    for (const char* f : fields)
      script.push_back({{"cmd", "get"}, {"object", b["path"]}, {"component", "BOT"}, {"field", f}});
  const std::string firstBot = bots[0]["path"];
  // No frame is run after this write, so the fighter gets no turn to replace the value before it
  // is read back. -100 also lies far below the lowest draw bound in the table, -3.
  script.push_back({{"cmd", "set"}, {"object", firstBot}, {"component", "BOT"}, {"field", "action"}, {"value", -100}});
  script.push_back({{"cmd", "object"}, {"name", firstBot}});
  script.push_back({{"cmd", "urls"}});
  const std::vector<Json> r = session(dir_, "TrainingRoom", script);
  ASSERT_EQ(r.size(), script.size());
  for (size_t i = 0; i < bots.size(); ++i) {
    // Answer 0 belongs to the frames command and each fighter takes six answers, so the first
    // fighter starts at 1 and the second at 7.
    const Json* row = &r[1 + i * std::size(fields)];
    SCOPED_TRACE(bots[i]["path"].get<std::string>());
    // Stops before the values are read: indexing a const Json with a missing key is undefined
    // behaviour.
    for (int k = 0; k < 6; ++k) ASSERT_EQ(row[k]["ok"], true) << row[k];
    const int difficulty = row[0]["value"];
    ASSERT_TRUE(table.count(difficulty)) << difficulty;
    const Row& want = table.at(difficulty);
    EXPECT_EQ(row[1]["value"], want.min);
    EXPECT_EQ(row[2]["value"], want.max);
    EXPECT_NEAR(row[3]["value"].get<double>(), want.attack, 1e-6);
    EXPECT_NEAR(row[4]["value"].get<double>(), want.move, 1e-6);
  }
  // Index of the set answer; object and urls follow it. With one fighter these are 7, 8 and 9.
  const size_t after = 1 + bots.size() * std::size(fields);
  EXPECT_EQ(r[after]["value"], -100) << r[after];
  // Stays null if no BOT component is listed, and the comparison with -100 then fails.
  Json state;
  for (const Json& c : r[after + 1]["object"]["components"])
    if (c["type"] == "BOT") state = c["state"];
  EXPECT_EQ(state["action"], -100) << r[after + 1];
  for (const char* key : {"timerAction", "distance", "wayPos", "targetWeapon", "rndDropHit"})
    EXPECT_TRUE(state.contains(key)) << key;
  EXPECT_EQ(r[after + 2]["urls"], Json::array());
}

}  // namespace
