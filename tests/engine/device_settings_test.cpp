/*
 * Checks how settings are layered from a defaults file, a user file and key=value overrides, and
 * how the typed getters read them back. The fixture gives each test a new Settings and a temporary
 * folder with a small defaults file. Problems show up as log lines, which takeLogLines hands over
 * and clears, so the log is emptied before a step whose lines are counted. Two tests at the end
 * run without the fixture: one on the user file's path as the environment sets it, one on the
 * defaults in the asset folder.
 */
#include "engine/device/Settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/core/Log.h"

namespace rb {
namespace {

namespace fs = std::filesystem;
using Json = Settings::Json;

class SettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    setLogEcho(false);
    // The process id keeps test processes that run at the same time out of each other's files.
    dir_ = fs::temp_directory_path() / ("rb_settings_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // "physics.layers" is one key with a dot in its name, holding a nested object; the dotted-key
    // test depends on that shape.
    write("defaults.json", R"({"a": 1, "b": "game", "keep": true, "physics.layers": {"ball": 3, "wall": {"mask": 7}}})");
    // Drops lines left by earlier tests, which would upset the counts.
    takeLogLines();
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void write(const std::string& name, const std::string& text) const {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // load reads it.
    std::ofstream(path(name), std::ios::binary) << text;
  }
  fs::path dir_;
  Settings s_;
};

TEST_F(SettingsTest, LayersOverrideInOrder) {
  write("user.json", R"({"b": "user", "c": 2.5})");
  // "c" passes through two layers: 2.5 from the user file, then 7 from the override. The quoted
  // value for "a" is a JSON string and replaces the number 1.
  s_.load(path("defaults.json"), path("user.json"), {"c=7", "d=fresh", "a=\"text now\""});
  EXPECT_EQ(s_.getString("a"), "text now");
  EXPECT_EQ(s_.getString("b"), "user");
  EXPECT_EQ(s_.getInt("c"), 7);
  EXPECT_EQ(s_.getString("d"), "fresh");
  EXPECT_TRUE(s_.getBool("keep"));
  // Keys come back sorted, whichever layer added them, and a nested object counts as one key.
  EXPECT_EQ(s_.keys(), (std::vector<std::string>{"a", "b", "c", "d", "keep", "physics.layers"}));
  EXPECT_TRUE(takeLogLines().empty());

  // Loading again starts from nothing: no user file now, and nothing logged for that.
  s_.load(path("defaults.json"), path("absent.json"), {});
  EXPECT_EQ(s_.getInt("a"), 1);
  EXPECT_EQ(s_.getString("b"), "game");
  EXPECT_FALSE(s_.has("c"));
  EXPECT_TRUE(takeLogLines().empty());
}

TEST_F(SettingsTest, OverrideValuesAreJsonWhenTheyParseElseText) {
  struct Case {
    const char* arg;
    const char* key;
    Json expect;
  };
  // The first "=" ends the key, so "eq=a=b" gives the text "a=b". Quotes force text: "5" in quotes
  // stays a string, while a bare 5 is a number. An empty or half-written value does not parse and
  // is kept as it stands.
  const Case cases[] = {
      {"n=5", "n", 5},
      {"f=-2.5", "f", -2.5},
      {"on=true", "on", true},
      {"os=Linux 6.1 x86_64", "os", "Linux 6.1 x86_64"},
      {"q=\"5\"", "q", "5"},
      {"e=", "e", ""},
      {"obj={\"x\":[1,2]}", "obj", Json::parse(R"({"x":[1,2]})")},
      {"eq=a=b", "eq", "a=b"},
      {"half={\"x\":", "half", "{\"x\":"},
      {"device.memoryMB=512", "device.memoryMB", 512},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(s_.applyOverride(c.arg)) << c.arg;
    EXPECT_EQ(s_.getJson(c.key), c.expect) << c.arg;
  }
  for (const char* bad : {"novalue", "=5", ""}) {
    EXPECT_FALSE(s_.applyOverride(bad)) << bad;
    const auto lines = takeLogLines();
    // The first round also counts anything the valid overrides above logged, so those must have
    // been silent.
    EXPECT_EQ(lines.size(), 1u) << bad;
  }
}

TEST_F(SettingsTest, BrokenUserFileIsIgnoredWithOneLineNamingIt) {
  struct Case {
    const char* label;
    std::optional<std::string> text;  // nothing: a folder in place of the file
    const char* why;
  };
  const Case cases[] = {
      {"syntax", R"({"b": "user",})", "parse error"},
      {"array", R"(["b", "user"])", "not an object"},
      {"empty", "", "parse error"},
      {"folder", std::nullopt, "not a file"},
  };
  for (const Case& c : cases) {
    const std::string file = std::string("user_") + c.label + ".json";
    if (c.text)
      write(file, *c.text);
    else
      fs::create_directories(path(file));
    takeLogLines();
    s_.load(path("defaults.json"), path(file), {});
    const auto lines = takeLogLines();
    ASSERT_EQ(lines.size(), 1u) << c.label;
    EXPECT_NE(lines[0].find(file), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.why), std::string::npos) << lines[0];
    // The "syntax" text sets "b" before its stray comma, so "game" here shows that nothing is
    // taken from a file that fails partway.
    EXPECT_EQ(s_.getString("b"), "game") << c.label;
    EXPECT_EQ(s_.getInt("a"), 1) << c.label;
  }
}

TEST_F(SettingsTest, MissingDefaultsLeaveTheGettersDefaults) {
  s_.load(path("nope.json"), path("absent.json"), {"x=1"});
  const auto lines = takeLogLines();
  // Both files are absent, yet there is one line: missing defaults are reported, a missing user
  // file is not.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("nope.json"), std::string::npos);
  EXPECT_EQ(s_.getString("font.regular", "fallback.ttf"), "fallback.ttf");
  EXPECT_EQ(s_.getInt("x"), 1);
}

TEST_F(SettingsTest, GettersGiveTheFallbackForTheWrongKindAndSaySoOnce) {
  s_.load(path("defaults.json"), path("absent.json"),
          {"text=abc", "whole=2.0", "frac=2.5", "huge=1e12", "big=4294967296", "neg=-3", "one=1",
           "nul=null", "latin=caf\xe9"});
  struct Case {
    const char* key;
    std::function<bool()> check;
    bool warns;
  };
  // getInt takes 2.0 as 2 but refuses 2.5 and values outside int; 4294967296 is 2^32, which would
  // become 0 if cut to 32 bits. A number is not converted to a bool or a string, and an absent key
  // gives the fallback silently.
  const Case cases[] = {
      {"text", [&] { return s_.getInt("text", 9) == 9; }, true},
      {"whole", [&] { return s_.getInt("whole", 9) == 2; }, false},
      {"frac", [&] { return s_.getInt("frac", 9) == 9; }, true},
      {"huge", [&] { return s_.getInt("huge", 9) == 9; }, true},
      {"big", [&] { return s_.getInt("big", 9) == 9; }, true},
      {"neg", [&] { return s_.getInt("neg", 9) == -3; }, false},
      {"frac", [&] { return s_.getFloat("frac", 9) == 2.5f; }, false},
      {"neg", [&] { return s_.getFloat("neg", 9) == -3.0f; }, false},
      {"text", [&] { return s_.getFloat("text", 9) == 9; }, true},
      {"one", [&] { return s_.getBool("one", false) == false; }, true},
      {"keep", [&] { return s_.getBool("keep", false); }, false},
      {"one", [&] { return s_.getString("one", "fb") == "fb"; }, true},
      {"nul", [&] { return s_.getString("nul", "fb") == "fb"; }, true},
      {"absent", [&] { return s_.getString("absent", "fb") == "fb"; }, false},
      // Text that is not UTF-8 (a command line in another encoding) is named, not thrown over.
      {"latin", [&] { return s_.getInt("latin", 9) == 9; }, true},
  };
  for (const Case& c : cases) {
    takeLogLines();
    // Several cases share a key, such as "frac", so each needs a fresh warning. Absent keys are
    // skipped because setting one would make it present.
    if (s_.has(c.key)) s_.set(c.key, s_.getJson(c.key));  // forgets earlier warnings
    ASSERT_TRUE(c.check()) << c.key;
    // The second call must give the same result without adding a second line.
    ASSERT_TRUE(c.check()) << c.key;
    const auto lines = takeLogLines();
    EXPECT_EQ(lines.size(), c.warns ? 1u : 0u) << c.key;
    if (c.warns && !lines.empty()) {
      EXPECT_NE(lines[0].find(c.key), std::string::npos) << lines[0];
    }
  }
}

TEST_F(SettingsTest, DottedKeysReachIntoObjectValues) {
  s_.load(path("defaults.json"), path("absent.json"), {});
  EXPECT_EQ(s_.getInt("physics.layers.ball"), 3);
  EXPECT_EQ(s_.getInt("physics.layers.wall.mask"), 7);
  EXPECT_EQ(s_.getJson("physics.layers.wall"), Json::parse(R"({"mask": 7})"));
  EXPECT_FALSE(s_.has("physics.layers.none"));
  EXPECT_FALSE(s_.has("physics.layers.ball.deeper"));
  // "physics" is only the beginning of a key's name, not a key itself.
  EXPECT_FALSE(s_.has("physics"));
  EXPECT_FALSE(s_.has("a.b"));  // "a" is a number, not an object
  // The override is stored under the full dotted name beside the object, which still holds 3 for
  // "ball"; the exact name is looked up first, giving 4.
  s_.applyOverride("physics.layers.ball=4");  // an exact key wins
  EXPECT_EQ(s_.getInt("physics.layers.ball"), 4);
  EXPECT_TRUE(takeLogLines().empty());
}

TEST(SettingsPaths, UserFileFollowsXdgDataHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // Copied because setenv may invalidate the pointer getenv returned; afterwards oldXdg only tells
  // whether the variable was set.
  const std::string saved = oldXdg ? oldXdg : "";
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("XDG_DATA_HOME", "/tmp/rb-xdg", 1);
  EXPECT_EQ(Settings::userPath(), "/tmp/rb-xdg/ragblade/settings.json");
  setenv("HOME", "/tmp/rb-home", 1);
  // A relative XDG_DATA_HOME is ignored, so the path falls back to the one under HOME.
  setenv("XDG_DATA_HOME", "relative/dir", 1);
  EXPECT_EQ(Settings::userPath(), "/tmp/rb-home/.local/share/ragblade/settings.json");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(Settings::userPath(), "/tmp/rb-home/.local/share/ragblade/settings.json");
  if (!home.empty()) setenv("HOME", home.c_str(), 1);
  // If the variable was unset at the start, the unsetenv above has already restored that.
  if (oldXdg) setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

TEST(SettingsShipped, GameDefaultsHoldEveryKeyWithItsKind) {
  setLogEcho(false);
  takeLogLines();
  Settings s;
  ASSERT_TRUE(s.loadFile(std::string(RAGBLADE_ASSETS_DIR) + "/settings.json", true));
  EXPECT_TRUE(takeLogLines().empty());
  for (const char* key : {"font.regular", "font.bold"})
    EXPECT_EQ(s.getString(key).rfind("/usr/share/fonts/", 0), 0u) << key;
  for (const char* key : {"url.privacy", "url.store", "url.rate", "url.social", "url.probe"})
    EXPECT_EQ(s.getString(key).rfind("http", 0), 0u) << key;
  EXPECT_EQ(s.getFloat("probe.timeoutSeconds"), 5.0f);
  for (const char* key : {"ads.unit.banner", "ads.unit.interstitial", "ads.unit.rewarded", "ads.second.gameId"})
    EXPECT_FALSE(s.getString(key).empty()) << key;
  EXPECT_TRUE(s.getJson("physics.layers").is_object());
  // Getters log a wrong kind but not an absent key, so absence has to show in the value checks
  // above.
  EXPECT_TRUE(takeLogLines().empty()) << "every key has the kind its getter wants";
}

}  // namespace
}  // namespace rb
