// The scene list (assets/scenes.json) as the game uses it: every listed scene loads in the real
// program without a log line, every scene file is listed, the start-up scene and the menu keep
// their positions, and every scene the game asks for by name is there.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Switch to true once every fight scene has been made: then each name of kAskedByName must be
// listed. Until then a name with no scene file yet is not a failure (one with a file is).
constexpr bool kRequireEveryScene = true;

// Every scene name the game loads by name: the start-up hand-over, the menu, the training room,
// story levels "1" to "22" (from 18 on a random later one), survival and the multiplayer-style
// modes on arenas 1 to 5.
std::vector<std::string> askedByName() {
  std::vector<std::string> names = {"firstScene", "MainMenu", "TrainingRoom"};
  for (int level = 1; level <= 22; ++level) names.push_back(std::to_string(level));
  for (const char* mode : {"Survival", "multiplayer1v1", "multiplayer5", "multiplayer5nw"})
    for (int arena = 1; arena <= 5; ++arena) names.push_back(std::to_string(arena) + mode);
  return names;
}

// Lines a scene may log on a fresh profile, and why they are not faults: the scenes for which
// applies() holds may log lines containing text.
struct ExpectedLine {
  bool (*applies)(const std::string& scene);
  const char* text;
};
const ExpectedLine kExpectedLines[] = {
    // The equipped weapon is written by the menu's first start; the test's profile is new.
    {[](const std::string&) { return true; },
     "weaponRespawn: the player starts unarmed: the profile has no equipped weapon (\"weapon\" is empty)"},
    // The matches without weapons have nothing lying free: the computer fighters fight bare-handed.
    {[](const std::string& scene) { return scene.ends_with("nw"); },
     "\": no weapon tagged \"WeaponFree\"; wandering until one lies free"},
    // Story scenes past "17" are played only from level 18 on; the test's profile is at level 1.
    {[](const std::string& scene) { return scene.size() == 2 && scene >= "18" && scene <= "22"; },
     "SetBotStoryMode: story level \"1\" is not above 16; the opponent gets tier 1"},
};

bool expectedLine(const std::string& scene, const std::string& line) {
  for (const ExpectedLine& e : kExpectedLines)
    if (e.applies(scene) && line.find(e.text) != std::string::npos) return true;
  return false;
}

const fs::path kAssets = RAGBLADE_ASSETS_DIR;

std::vector<std::string> listedScenes() {
  std::ifstream in(kAssets / "scenes.json");
  const Json j = Json::parse(in, nullptr, false);
  std::vector<std::string> names;
  if (j.is_object() && j.contains("scenes") && j["scenes"].is_array())
    for (const Json& n : j["scenes"])
      if (n.is_string()) names.push_back(n.get<std::string>());
  return names;
}

std::set<std::string> sceneFiles() {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(kAssets / "scenes"))
    if (e.path().extension() == ".json") names.insert(e.path().stem().string());
  return names;
}

// What one load in the running game showed: the scene active after it, and what it logged.
struct LoadSeen {
  std::string scene;
  std::vector<std::string> lines;
};

// Starts the game on the first scene, then loads each of the others as the game's own loads do,
// running a few frames on each; answers one LoadSeen per scene (fewer if the program died).
std::vector<LoadSeen> loadEach(const std::vector<std::string>& scenes) {
  const std::string dir = ::testing::TempDir() + "scene_list_" + std::to_string(::getpid());
  fs::create_directories(dir);
  {
    std::ofstream script(dir + "/commands");
    for (size_t i = 0; i < scenes.size(); ++i) {
      if (i > 0) script << Json{{"cmd", "load"}, {"scene", scenes[i]}}.dump() << '\n';
      script << R"({"cmd":"frames","n":3})" << '\n' << R"({"cmd":"log"})" << '\n';
    }
    script << R"({"cmd":"quit"})" << '\n';
  }
  const std::string cmd = std::string(RAGBLADE_BINARY) + " --drive --seed 3 --profile " + dir + "/profile.db --scene " +
                          scenes.front() + " < " + dir + "/commands 2>/dev/null";
  std::vector<Json> answers;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char* line = nullptr;
    size_t size = 0;
    while (getline(&line, &size, p) > 0) answers.push_back(Json::parse(line, nullptr, false));
    free(line);
    pclose(p);
  }
  fs::remove_all(dir);
  // Per scene: (the load's "pending",) the frames' answer, the log's answer.
  std::vector<LoadSeen> seen;
  size_t a = 0;
  for (size_t i = 0; i < scenes.size(); ++i) {
    if (i > 0) ++a;
    if (a + 1 >= answers.size()) break;
    LoadSeen s;
    s.scene = answers[a].value("scene", "");
    for (const Json& l : answers[a + 1].value("lines", Json::array())) s.lines.push_back(l.get<std::string>());
    seen.push_back(s);
    a += 2;
  }
  return seen;
}

TEST(SceneList, StartUpSceneFirstMenuSecondNoDuplicates) {
  const std::vector<std::string> listed = listedScenes();
  ASSERT_GE(listed.size(), 2u) << "assets/scenes.json: expected {\"scenes\": [names...]}";
  EXPECT_EQ(listed[0], "firstScene") << "the program starts on position 0";
  EXPECT_EQ(listed[1], "MainMenu") << "the start-up scene hands over to position 1";
  std::set<std::string> seen;
  for (const std::string& n : listed) EXPECT_TRUE(seen.insert(n).second) << "\"" << n << "\" is listed twice";
}

TEST(SceneList, EverySceneFileIsListedAndEveryAskedForSceneIsThere) {
  const std::vector<std::string> listed = listedScenes();
  const std::set<std::string> listedSet(listed.begin(), listed.end()), files = sceneFiles();
  for (const std::string& f : files)
    EXPECT_TRUE(listedSet.count(f)) << "assets/scenes/" << f << ".json exists but assets/scenes.json does not list it";
  for (const std::string& n : listed)
    EXPECT_TRUE(files.count(n)) << "\"" << n << "\" is listed but assets/scenes/" << n << ".json does not exist";
  std::vector<std::string> notYetMade;
  for (const std::string& n : askedByName()) {
    if (listedSet.count(n)) continue;
    if (kRequireEveryScene) ADD_FAILURE() << "the game loads scene \"" << n << "\" by name but it is not listed";
    else notYetMade.push_back(n);
  }
  std::string joined;
  for (const std::string& n : notYetMade) joined += (joined.empty() ? "" : " ") + n;
  RecordProperty("scenes_not_yet_made", joined);
}

TEST(SceneList, EveryListedSceneLoadsWithoutALogLine) {
  const std::vector<std::string> listed = listedScenes();
  ASSERT_FALSE(listed.empty());
  const std::vector<LoadSeen> seen = loadEach(listed);
  ASSERT_EQ(seen.size(), listed.size()) << "the program stopped answering after scene \""
                                        << (seen.empty() ? listed.front() : listed[seen.size() - 1]) << "\"";
  for (size_t i = 0; i < listed.size(); ++i) {
    // The start-up scene hands over to the scene at position 1 at once.
    const std::string arrived = listed[i] == "firstScene" ? listed[1] : listed[i];
    EXPECT_EQ(seen[i].scene, arrived) << "scene \"" << listed[i] << "\" did not load";
    for (const std::string& line : seen[i].lines)
      EXPECT_TRUE(expectedLine(listed[i], line)) << "scene \"" << listed[i] << "\" logged: " << line;
  }
}

}  // namespace
