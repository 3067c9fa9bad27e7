// Scene start: a scene (or a copied template) is whole before any creation hook runs, and an
// object removed before its first frame never starts or updates.
#include "core_fixture.h"
#include "engine/core/Reflection.h"

namespace rb::test {

// Looks up objects from its hooks and records what it found as "<label>:<hook>:<found|none>".
class Seeker : public Component {
  RB_COMPONENT(Seeker)
public:
  std::string label;
  std::string name;      // looked up with find()
  std::string tag;       // looked up with findWithTag(), when set
  std::string removeIt;  // removed from the creation hook, when set

  void awake() override {
    look("awake");
    if (!removeIt.empty()) engine().destroy(engine().find(removeIt));
  }
  void start() override { look("start"); }
  void update() override { look("update"); }

private:
  void look(const char* hook) {
    std::string found = engine().find(name) ? "found" : "none";
    if (!tag.empty()) found += engine().findWithTag(tag).empty() ? "+untagged" : "+tagged";
    hookLog().push_back(label + ":" + hook + ":" + found);
  }
};

RB_REGISTER(Seeker) {
  t.field("label", &Seeker::label)
      .field("name", &Seeker::name)
      .field("tag", &Seeker::tag)
      .field("removeIt", &Seeker::removeIt);
}

// Each start adds the next link, so starts keep enabling starts.
class Chain : public Component {
  RB_COMPONENT(Chain)
public:
  static inline int started = 0;
  void start() override {
    ++started;
    gameObject()->addComponent<Chain>();
  }
};

RB_REGISTER(Chain) {}

namespace {

using Hooks = std::vector<std::string>;

TEST_F(EngineTest, CreationHooksFindObjectsListedAfterThem) {
  // The first root looks for the last one and for a nested child of a later root; an inactive
  // object stays unfindable, as in play.
  load(R"({"objects": [
    {"name": "First", "components": [{"type": "Seeker", "label": "first", "name": "Last", "tag": "Deep"}]},
    {"name": "Middle", "children": [{"name": "Inner", "tag": "Deep",
      "components": [{"type": "Probe", "label": "inner"}]}]},
    {"name": "Hidden", "active": false},
    {"name": "Last", "components": [{"type": "Seeker", "label": "last", "name": "Hidden"}]}
  ]})");
  // Every creation hook before any start, in file order.
  EXPECT_EQ(takeHooks(), (Hooks{"first:awake:found+tagged", "inner:awake", "inner:enable", "last:awake:none"}));
  engine_.runFrame(0.01f);
  const Hooks frame = takeHooks();
  ASSERT_FALSE(frame.empty());
  EXPECT_EQ(frame.front(), "first:start:found+tagged");
}

TEST_F(EngineTest, ACopyIsWholeBeforeItsCreationHooksRun) {
  load(R"({"objects": [
    {"name": "Template", "active": false, "children": [
      {"name": "Head", "components": [{"type": "Seeker", "label": "head", "name": "Template(Clone)/Tail"}]},
      {"name": "Tail", "components": [{"type": "Probe", "label": "tail"}]}]}
  ]})");
  takeHooks();
  GameObject* original = engine_.activeScene().root(0);
  GameObject* copy = engine_.instantiate(original, Vec3{}, Quat());
  ASSERT_NE(copy, nullptr);
  copy->setActive(true);
  EXPECT_EQ(takeHooks(), (Hooks{"head:awake:found", "tail:awake", "tail:enable"}));
}

TEST_F(EngineTest, AnObjectRemovedBeforeItsFirstFrameNeverStartsOrUpdates) {
  // "Menu" removes "Calendar" from its creation hook; a watcher checks that the calendar is
  // still findable during the frame in which its removal takes effect.
  load(R"({"objects": [
    {"name": "Menu", "components": [{"type": "Seeker", "label": "menu", "name": "Calendar", "removeIt": "Calendar"}]},
    {"name": "Calendar", "components": [{"type": "Probe", "label": "calendar"},
                                         {"type": "Seeker", "label": "calendarSeeker", "name": "Calendar"}],
     "children": [{"name": "Slot", "components": [{"type": "Probe", "label": "slot"}]}]}
  ]})");
  EXPECT_EQ(takeHooks(), (Hooks{"menu:awake:found", "calendar:awake", "calendar:enable", "calendarSeeker:awake:found",
                                "slot:awake", "slot:enable"}));
  engine_.runFrame(0.025f);  // with a physics step, so fixedUpdate is tried too
  EXPECT_EQ(takeHooks(), (Hooks{"menu:start:found", "menu:update:found", "slot:disable", "slot:destroy",
                                "calendar:disable", "calendar:destroy"}))
      << "the calendar gets neither a start, a physics step nor an update, and is removed at the end of the frame";
  EXPECT_EQ(engine_.find("Calendar"), nullptr);
  engine_.runFrame(0.01f);
  EXPECT_EQ(takeHooks(), (Hooks{"menu:update:none"}));
}

TEST_F(EngineTest, AComponentRemovedBeforeItsFirstFrameNeverStartsButItsNeighboursDo) {
  load(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": "kept"}, {"type": "Probe", "label": "gone"}]}]})");
  GameObject* a = engine_.find("A");
  engine_.destroy(a->getComponents<Probe>()[1]);
  takeHooks();
  engine_.runFrame(0.01f);
  EXPECT_EQ(takeHooks(), (Hooks{"kept:start", "kept:update", "kept:late", "gone:disable", "gone:destroy"}));
}

TEST_F(EngineTest, ADelayedRemovalLetsTheObjectLiveUntilItFallsDue) {
  load(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": "a"}]}]})");
  engine_.destroy(engine_.find("A"), 0.05f);
  takeHooks();
  engine_.runFrame(0.01f);
  EXPECT_EQ(takeHooks(), (Hooks{"a:start", "a:update", "a:late"}));
}

TEST_F(EngineTest, StartsPastThePassLimitWaitAndAreLoggedOnce) {
  load(R"({"objects": [{"name": "A", "components": [{"type": "Chain"}]}]})");
  Chain::started = 0;
  engine_.runFrame(0.01f);
  const int firstFrame = Chain::started;
  EXPECT_GT(firstFrame, 0);
  std::vector<std::string> lines = takeLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("wait for the next pass"), std::string::npos) << lines[0];
  engine_.runFrame(0.01f);
  EXPECT_GT(Chain::started, firstFrame) << "the waiting starts run later, none is dropped";
  EXPECT_TRUE(takeLogLines().empty()) << "said once";
}

}  // namespace
}  // namespace rb::test
