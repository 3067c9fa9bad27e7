// Scene and prefab files: what loads, and the messages for what does not.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "core_fixture.h"

namespace rb::test {
namespace {

namespace fs = std::filesystem;

// Gives each test its own data folder on disk and an engine pointed at it, so scenes and prefabs
// go through real file reads. A test writes or deletes files there, loads a scene through
// loadText, then inspects the live objects or the error text. The two prefabs written in SetUp are
// shared by the tests below.
class SceneFiles : public ::testing::Test {
protected:
  void SetUp() override {
    setLogEcho(false);
    // The process id and the test's name keep runs going on side by side out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("rb_scenes_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "prefabs");
    fs::create_directories(dir_ / "scenes");
    // The references run both ways: the root's Probe points down to "Arm", and Arm's Probe points
    // to ".", the prefab's own root. Arm sits at x = 1 so that an overridden position can be told
    // apart.
    write("prefabs/Dummy.json", R"({"name": "Dummy", "components": [{"type": "Probe", "label": "d", "target": {"ref": "Arm"}}],
      "children": [{"name": "Arm", "position": [1, 0, 0], "components": [{"type": "Probe", "label": "arm", "peer": {"ref": "."}}]}]})");
    // Loop lists itself as a child. It does no harm to scenes that don't name it, since prefab
    // files are read on demand.
    write("prefabs/Loop.json", R"({"name": "Loop", "children": [{"prefab": "Loop"}]})");
    engine_ = std::make_unique<Engine>(EngineConfig{dir_.string(), 3});
  }
  void TearDown() override {
    // The engine goes first, while the folder it was given still exists.
    engine_.reset();
    fs::remove_all(dir_);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next line can load it. An existing file is replaced; the parent folder must already exist.
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
  // Every scene is saved under the same name, so a later call overwrites the earlier text and
  // error messages speak of T.json.
  bool loadText(const std::string& text, std::string* error) {
    write("scenes/T.json", text);
    return engine_->loadSceneNow("T", error);
  }

  fs::path dir_;
  std::unique_ptr<Engine> engine_;
};

TEST_F(SceneFiles, PrefabInstancesWithOverridesAndReferences) {
  std::string error;
  // Keys under "overrides" name parts of the prefab, with "." for the instance's root. Inside a
  // part, "position" and "tag" set the object itself, while a component's type name such as
  // "Probe" opens that component's fields.
  ASSERT_TRUE(loadText(R"({"objects": [
    {"name": "Target"},
    {"prefab": "Dummy", "name": "Hero", "position": [5, 0, 0],
     "overrides": {"Arm": {"position": [2, 0, 0], "Probe": {"target": {"ref": "Target"}}},
                   ".": {"tag": "Player"}},
     "children": [{"name": "Extra"}]},
    {"name": "Spawner", "components": [{"type": "Probe", "target": {"prefab": "Dummy"}}]}
  ]})", &error)) << error;
  GameObject* hero = engine_->find("Hero");
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->tag, "Player");
  GameObject* arm = hero->findChild("Arm");
  ASSERT_NE(arm, nullptr);
  EXPECT_NE(hero->findChild("Extra"), nullptr);
  // Hero's 5 plus the overridden local 2. The override replaces the prefab's 1: if it were ignored
  // x would be 6, and if it were added, 8.
  EXPECT_NEAR(arm->position().x, 7, 1e-5);
  EXPECT_EQ(hero->getComponent<Probe>()->target.get(), arm) << "prefab references are relative to the instance";
  // The field holds a Probe, not an object, so "." resolves to the Probe on the instance's root.
  EXPECT_EQ(arm->getComponent<Probe>()->peer.get(), hero->getComponent<Probe>());
  EXPECT_EQ(arm->getComponent<Probe>()->target.get(), engine_->find("Target")) << "overrides refer to the scene";

  // A prefab asset as a template: never running, copied into the scene on demand.
  GameObject* tmpl = engine_->find("Spawner")->getComponent<Probe>()->target.get();
  ASSERT_NE(tmpl, nullptr);
  EXPECT_FALSE(tmpl->activeInHierarchy());
  // A search by name passes over the template, although the template exists by now.
  EXPECT_EQ(engine_->find("Dummy"), nullptr);
  GameObject* copy = engine_->instantiate(tmpl, Vec3{0, 3, 0}, Quat());
  EXPECT_TRUE(copy->activeInHierarchy());
  EXPECT_EQ(engine_->find("Dummy(Clone)"), copy);
  // References inside the copy are moved to the copy's own parts; a plain copy of the handle would
  // still point at the template's Arm.
  EXPECT_EQ(copy->getComponent<Probe>()->target.get(), copy->findChild("Arm"));
}

// Each prefab file is read once per engine: a second scene and a template built by another
// builder use what the first load parsed. A file that failed to load is tried again.
TEST_F(SceneFiles, PrefabFilesAreReadOncePerEngine) {
  std::string error;
  ASSERT_TRUE(loadText(R"({"objects": [{"prefab": "Dummy", "name": "Hero"}]})", &error)) << error;
  // With the file gone, a second read would fail, so the successes that follow can come only from
  // what was kept in memory.
  fs::remove(dir_ / "prefabs/Dummy.json");
  ASSERT_TRUE(loadText(R"({"objects": [{"prefab": "Dummy", "name": "Again"}]})", &error)) << error;
  EXPECT_NE(engine_->find("Again"), nullptr);
  EXPECT_NE(engine_->prefab("Dummy", &error), nullptr) << error;

  // If this failure were remembered like a success, the same scene would still fail once the file
  // is written.
  EXPECT_FALSE(loadText(R"({"objects": [{"prefab": "Late"}]})", &error));
  write("prefabs/Late.json", R"({"name": "Late"})");
  EXPECT_TRUE(loadText(R"({"objects": [{"prefab": "Late"}]})", &error)) << error;
}

// Templates named by several references are read together before they are built; a broken
// one among them is still reported with its file, and the good ones still build.
TEST_F(SceneFiles, TemplatesReadTogetherStillReportTheirOwnErrors) {
  write("prefabs/Lamp.json", R"({"name": "Lamp", "children": [{"name": "Bulb"}]})");
  // The text stops after a comma, so parsing fails. In the scene below it is named between two
  // good prefabs.
  write("prefabs/Broken.json", R"({"name": "Broken",)");
  std::string error;
  EXPECT_FALSE(loadText(R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "target": {"prefab": "Dummy"}}]},
    {"name": "B", "components": [{"type": "Probe", "target": {"prefab": "Broken"}}]},
    {"name": "C", "components": [{"type": "Probe", "target": {"prefab": "Lamp"}}]}]})", &error));
  // The message must carry the prefab's own path, not just that of the scene that asked for it.
  EXPECT_NE(error.find("prefab \"Broken\": " + (dir_ / "prefabs/Broken.json").string() + ": not valid JSON"),
            std::string::npos) << error;
  ASSERT_TRUE(loadText(R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "target": {"prefab": "Dummy"}}]},
    {"name": "C", "components": [{"type": "Probe", "target": {"prefab": "Lamp"}}]}]})", &error)) << error;
  GameObject* lamp = engine_->find("C")->getComponent<Probe>()->target.get();
  ASSERT_NE(lamp, nullptr);
  // Bulb here and Arm below show that each reference got the template from its own file, not its
  // neighbour's.
  EXPECT_NE(lamp->findChild("Bulb"), nullptr);
  EXPECT_NE(engine_->find("A")->getComponent<Probe>()->target.get()->findChild("Arm"), nullptr);
}

// Each case pairs a scene with a fragment its error must contain. Places are given as paths with
// indices from 0, so /objects/0/components/0/hp is a field of the first component of the first
// object. Syntax errors count lines and columns from 1: in the second line of that case the comma
// is in column 15 and the brace that should not follow it in column 16.
TEST_F(SceneFiles, BrokenFilesNameTheFileThePathAndWhatWasExpected) {
  const struct {
    const char* name;
    const char* text;
    const char* expected;
  } cases[] = {
      {"bad json", R"({"objects": [)", "T.json: /: not valid JSON"},
      {"syntax error's place", "{\"objects\": [\n  {\"name\": \"A\",}\n]}", "not valid JSON: line 2, column 16"},
      {"key given twice", R"({"objects": [{"name": "A", "name": "B"}]})",
       "not valid JSON: the key \"name\" is given twice in one object"},
      {"no objects", R"({"things": []})", "expected an object with a list \"objects\""},
      {"unknown component", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "T.json: /objects/0/components/0/type: unknown component type \"Nope\""},
      {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "hp": 1}]}]})",
       "/objects/0/components/0/hp: unknown field \"hp\" of Probe"},
      {"wrong type", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "hits": "many"}]}]})",
       "/objects/0/components/0/hits: expected a number, got a text"},
      {"dangling reference", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": {"ref": "Ghost"}}]}]})",
       "/objects/0/components/0/target: reference \"Ghost\" resolves to no object"},
      {"reference to a component that is not there",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "peer": {"ref": "B"}}]}, {"name": "B"}]})",
       "/objects/0/components/0/peer: object \"B\" has no Probe component"},
      {"missing prefab", R"({"objects": [{"prefab": "Ghost"}]})", "/objects/0/prefab: prefab \"Ghost\" not found"},
      {"override of a missing part", R"({"objects": [{"prefab": "Dummy", "overrides": {"Leg": {"active": false}}}]})",
       "/objects/0/overrides/Leg: the prefab has no part \"Leg\""},
      {"prefab within itself", R"({"objects": [{"prefab": "Loop"}]})", "prefab \"Loop\" contains itself"},
      {"unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})", "/objects/0/colour: unknown object key"},
      {"bad position", R"({"objects": [{"name": "A", "position": [1, "x"]}]})",
       "/objects/0/position: expected [x, y] or [x, y, z], got a list"},
      {"nameless object", R"({"objects": [{"tag": "x"}]})", "/objects/0/name: expected the object's name as a text"},
  };
  std::string error;
  ASSERT_TRUE(loadText(R"({"objects": [{"name": "Before"}]})", &error)) << error;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared so that a message left from the previous case cannot satisfy the search below.
    error.clear();
    EXPECT_FALSE(loadText(c.text, &error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
    EXPECT_NE(engine_->find("Before"), nullptr) << "a failed load leaves the running scene alone";
  }
}

// Children nested far deeper than any real scene are refused before the loader walks them.
TEST_F(SceneFiles, NestingPastTheLimitIsRefused) {
  std::string deep = R"({"name": "Leaf"})";
  // Each pass wraps the text so far in one more parent, from the leaf outwards, giving 20000
  // levels of children.
  for (int i = 0; i < 20000; ++i) deep = R"({"name": "N", "children": [)" + deep + "]}";
  std::string error;
  EXPECT_FALSE(loadText(R"({"objects": [)" + deep + "]}", &error));
  // A failure prints at most 200 characters, in case the message quotes the huge scene.
  EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error.substr(0, 200);
}

// What sits where a scene file should be, and scene names that would leave the scenes folder
// (names also come from the profile): each is refused with its reason, the running scene stays.
TEST_F(SceneFiles, OnlyPlainNamesOfRegularFilesLoad) {
  fs::create_directories(dir_ / "scenes" / "Folder.json");
  // Opening a pipe for reading normally waits for a writer, and none comes here, so a loader that
  // opened it without checking its kind first would hang the test.
  ASSERT_EQ(::mkfifo((dir_ / "scenes" / "Pipe.json").c_str(), 0600), 0);
  // A valid scene one level above scenes/, so "../Outside" would load if the name were simply
  // joined to the folder. The refusal has to come from the name itself.
  write("Outside.json", R"({"objects": []})");
  const struct {
    const char* scene;
    const char* expected;
  } cases[] = {
      {"NoSuchScene", "NoSuchScene.json: no such file"},
      {"Folder", "Folder.json: is a folder, not a file"},
      {"Pipe", "Pipe.json: is not a regular file"},
      {"../Outside", "scene name \"../Outside\" is not a plain name"},
      {"a/b", "is not a plain name"},
      {"", "is not a plain name"},
      {".hidden", "is not a plain name"},
  };
  std::string error;
  ASSERT_TRUE(loadText(R"({"objects": [{"name": "Before"}]})", &error)) << error;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    error.clear();
    EXPECT_FALSE(engine_->loadSceneNow(c.scene, &error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
    EXPECT_NE(engine_->find("Before"), nullptr);
  }
  // Prefab names obey the same rule; from prefabs/ this one would reach the same existing file, so
  // the error must give the name as the reason.
  EXPECT_FALSE(loadText(R"({"objects": [{"prefab": "../Outside"}]})", &error));
  EXPECT_NE(error.find("is not a plain name"), std::string::npos) << error;
}

}  // namespace
}  // namespace rb::test
