// Hook order, removal timing, look-up, copying, handles, messages, sequences, kept objects.
#include <algorithm>

#include "core_fixture.h"
#include "engine/core/Reflection.h"
#include "engine/core/Sequence.h"

namespace rb::test {
namespace {

using Hooks = std::vector<std::string>;

// One scene for the hook-order table: A (two probes) with child B (one probe), and an
// inactive object L with a probe.
const char* kScene = R"({"objects": [
  {"name": "A", "components": [{"type": "Probe", "label": "a1"}, {"type": "Probe", "label": "a2"}],
   "children": [{"name": "B", "components": [{"type": "Probe", "label": "b"}]}]},
  {"name": "L", "active": false, "components": [{"type": "Probe", "label": "l"}]},
  {"name": "Off", "components": [{"type": "Probe", "label": "off", "enabled": false}]}
]})";

// One row of the table: an action on the running scene and the hooks it should cause. The labels
// pick out the probes in question, since the rest of the scene goes on logging too.
struct HookCase {
  const char* name;
  std::function<void(Engine&)> act;  // after load and one frame
  Hooks expectedAtOnce;              // hooks the action itself runs
  Hooks expectedNextFrame;           // hooks of the next frame, in order, for the new labels only
  std::vector<std::string> labels;
};

TEST_F(EngineTest, HookOrderOfALoadedScene) {
  load(kScene);
  // All creation and enabling hooks, object by object, and no start yet.
  EXPECT_EQ(takeHooks(), (Hooks{"a1:awake", "a1:enable", "a2:awake", "a2:enable", "b:awake", "b:enable",
                                "off:awake"}));
  engine_.runFrame(0.025f);  // one physics step is due
  // Each phase runs through the whole scene before the next begins. "off" is missing because a
  // disabled component gets awake but neither enable nor start, and "l" because an inactive
  // object's components get no hook at all.
  EXPECT_EQ(takeHooks(), (Hooks{"a1:start", "a2:start", "b:start", "a1:fixed", "a2:fixed", "b:fixed",
                                "a1:update", "a2:update", "b:update", "a1:late", "a2:late", "b:late"}));
}

TEST_F(EngineTest, HookOrderForCopiesAddedComponentsAndLateActivation) {
  const HookCase cases[] = {
      {"copy",
       [](Engine& e) { e.instantiate(e.find("A"), Vec3{5, 0, 0}, Quat()); },
       {"a1:awake", "a1:enable", "a2:awake", "a2:enable", "b:awake", "b:enable"},
       {"a1:start", "a2:start", "b:start", "a1:update", "a2:update", "b:update"},
       {"a1", "a2", "b"}},
      {"added component",
       [](Engine& e) { e.find("A")->addComponent<Probe>()->label = "x"; },
       // Hooks run inside addComponent, before the label is set.
       {":awake", ":enable"},
       {"x:start", "x:update"},
       {"x"}},
      {"late activation",
       [](Engine& e) {
         // find() skips inactive objects, so L has to be reached through the list of roots.
         for (size_t i = 0; i < e.activeScene().rootCount(); ++i)
           if (e.activeScene().root(i)->name == "L") e.activeScene().root(i)->setActive(true);
       },
       {"l:awake", "l:enable"},
       {"l:start", "l:update"},
       {"l"}},
      {"late enabling",
       [](Engine& e) { e.find("Off")->getComponent<Probe>()->setEnabled(true); },
       {"off:enable"},
       {"off:start", "off:update"},
       {"off"}},
  };
  for (const HookCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from a newly loaded scene, so the changes made by one action do not carry
    // over to the next.
    load(kScene);
    // Lets the original probes have their start now, so that a start seen in the next frame
    // belongs to the action.
    engine_.runFrame(0.01f);
    // Throws away the hooks of the load and of the first frame, including those of the previous
    // row's scene being torn down.
    takeHooks();
    c.act(engine_);
    EXPECT_EQ(takeHooks(), c.expectedAtOnce);
    engine_.runFrame(0.01f);
    Hooks next;
    for (const std::string& h : takeHooks()) {
      // "a1:start" gives the label "a1".
      const std::string label = h.substr(0, h.find(':'));
      // A physics step is not due in each 0.01 s frame, so fixed hooks would make the expected
      // list depend on accumulated time.
      if (h.find(":late") != std::string::npos || h.find(":fixed") != std::string::npos) continue;
      if (std::find(c.labels.begin(), c.labels.end(), label) != c.labels.end()) next.push_back(h);
    }
    // The original a1/a2/b also update in the copy case; keep only the first run of each start.
    if (std::string(c.name) == "copy") {
      // The copy has the same labels as the original: only the copy starts in this frame, but both
      // update, hence 1 start and 2 updates.
      EXPECT_EQ(std::count(next.begin(), next.end(), "a1:start"), 1);
      EXPECT_EQ(std::count(next.begin(), next.end(), "a1:update"), 2);
    } else {
      EXPECT_EQ(next, c.expectedNextFrame);
    }
  }
}

// Destroys its target during update and records whether it is still there.
class Destroyer : public Component {
  RB_COMPONENT(Destroyer)
public:
  Handle<GameObject> victim;
  float delay = 0;
  bool sawVictimAfter = false;
  void update() override {
    // The handle turns empty once the victim is removed, so later frames stop here and
    // sawVictimAfter keeps its last answer.
    if (!victim) return;
    engine().destroy(victim.get(), delay);
    // Looks the victim up by name in the same update, right after the request; finding it shows
    // that destroy only marks it and that it is still active.
    sawVictimAfter = engine().find(victim->name) != nullptr;
  }
};
// Registration lets scene JSON create the component and fill these two fields. sawVictimAfter is
// left out because only the test reads it, directly.
RB_REGISTER(Destroyer) { t.field("victim", &Destroyer::victim).field("delay", &Destroyer::delay); }

TEST_F(EngineTest, RemovalTakesEffectAtTheEndOfTheFrame) {
  load(R"({"objects": [
    {"name": "Killer", "components": [{"type": "Destroyer", "victim": {"ref": "V"}}]},
    {"name": "V", "components": [{"type": "Probe", "label": "v"}],
     "children": [{"name": "VChild", "components": [{"type": "Probe", "label": "vc"}]}]}
  ]})");
  // Killer comes before V in the scene, so the request is made before V's probe has had its update
  // in this frame.
  engine_.runFrame(0.01f);
  Hooks hooks = takeHooks();
  // Later components still ran their update in the frame of the removal.
  EXPECT_NE(std::find(hooks.begin(), hooks.end(), "v:update"), hooks.end());
  // The removal itself also falls within this one frame, and it reaches down to the child's
  // components.
  EXPECT_NE(std::find(hooks.begin(), hooks.end(), "v:disable"), hooks.end());
  EXPECT_NE(std::find(hooks.begin(), hooks.end(), "vc:destroy"), hooks.end());
  EXPECT_TRUE(engine_.find("Killer")->getComponent<Destroyer>()->sawVictimAfter);
  EXPECT_EQ(engine_.find("V"), nullptr);
  EXPECT_EQ(engine_.find("VChild"), nullptr);
}

TEST_F(EngineTest, DelayedRemovalWaitsScaledTime) {
  load(R"({"objects": [{"name": "V"}]})");
  GameObject* v = engine_.find("V");
  Handle<GameObject> h = v;
  engine_.destroy(v, 0.5f);
  engine_.time().timeScale = 0;
  // 60 frames of 0.02 s are 1.2 s of real time, well past the delay of 0.5 s, but at scale 0 none
  // of it counts.
  for (int i = 0; i < 60; ++i) engine_.runFrame(0.02f);
  EXPECT_TRUE(h) << "paused time must not bring the removal closer";
  engine_.time().timeScale = 1;
  // 24 frames make 0.48 s of scaled time, just short of the delay; the one after them reaches 0.50
  // s.
  for (int i = 0; i < 24; ++i) engine_.runFrame(0.02f);
  EXPECT_TRUE(h);
  engine_.runFrame(0.02f);
  EXPECT_FALSE(h);
}

TEST_F(EngineTest, LookUpRespectsActivity) {
  load(R"({"objects": [
    {"name": "Root", "children": [
      {"name": "Hidden", "active": false, "tag": "T", "children": [{"name": "Deep", "tag": "T"}]},
      {"name": "Shown", "tag": "T"}]}
  ]})");
  EXPECT_EQ(engine_.find("Hidden"), nullptr);
  EXPECT_EQ(engine_.find("Deep"), nullptr) << "a child of an inactive object is inactive";
  ASSERT_NE(engine_.find("Shown"), nullptr);
  // A path with slashes and a plain name lead to the same object.
  EXPECT_EQ(engine_.find("Root/Shown"), engine_.find("Shown"));
  GameObject* root = engine_.find("Root");
  ASSERT_NE(root->findChild("Hidden"), nullptr) << "children are found whatever their state";
  EXPECT_NE(root->findChild("Hidden/Deep"), nullptr);
  // Three objects carry the tag, but Hidden is inactive and Deep is inactive through it, which
  // leaves Shown.
  EXPECT_EQ(engine_.findWithTag("T").size(), 1u);
  // Deep's own flag was on the whole time, so activating its parent is enough to bring both back.
  root->findChild("Hidden")->setActive(true);
  EXPECT_EQ(engine_.findWithTag("T").size(), 3u);
  EXPECT_NE(engine_.find("Deep"), nullptr);
}

TEST_F(EngineTest, CopiesRemapInnerReferencesAndKeepOuterOnes) {
  load(R"({"objects": [
    {"name": "Outside"},
    {"name": "Tmpl", "active": false, "components": [
       {"type": "Probe", "label": "t", "target": {"ref": "Tmpl/Part"}, "peer": {"ref": "Tmpl/Part"}}],
     "children": [{"name": "Part", "components": [
       {"type": "Probe", "label": "p", "target": {"ref": "Outside"}, "peer": {"ref": "Tmpl"}}]}]}
  ]})");
  // The template is inactive and find() would miss it; it is the second root, after Outside.
  GameObject* tmpl = engine_.activeScene().root(1);
  GameObject* copy = engine_.instantiate(tmpl, Vec3{1, 2, 0}, Quat());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "Tmpl(Clone)");
  EXPECT_FALSE(copy->activeSelf()) << "an inactive template gives an inactive copy";
  GameObject* part = copy->findChild("Part");
  ASSERT_NE(part, nullptr);
  Probe* top = copy->getComponent<Probe>();
  Probe* inner = part->getComponent<Probe>();
  // target holds an object and peer a Probe, so the same "Tmpl/Part" reference leads to the part
  // in one field and to the part's component in the other. In the copy both must point into the
  // copy.
  EXPECT_EQ(top->target.get(), part);
  EXPECT_EQ(top->peer.get(), inner);
  // Outside is not part of the copied tree, so the copy shares it with the template.
  EXPECT_EQ(inner->target.get(), engine_.find("Outside"));
  // A reference from child to parent is remapped too, so the copy has to know its new objects
  // before it can rewrite the references.
  EXPECT_EQ(inner->peer.get(), top);
  EXPECT_EQ(tmpl->getComponent<Probe>()->target.get(), tmpl->findChild("Part")) << "the template is unchanged";
  EXPECT_EQ(copy->position(), (Vec3{1, 2, 0}));
}

TEST_F(EngineTest, HandlesReadEmptyAfterDestruction) {
  load(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
  Handle<GameObject> obj = engine_.find("A");
  Handle<Probe> comp = obj->getComponent<Probe>();
  // Destroying a component leaves its object alive. The frame that follows is needed because
  // removal waits for the end of a frame.
  engine_.destroy(comp.get());
  engine_.runFrame(0.01f);
  EXPECT_FALSE(comp);
  EXPECT_EQ(comp.get(), nullptr);
  ASSERT_TRUE(obj);
  EXPECT_EQ(obj->getComponent<Probe>(), nullptr);
  engine_.destroy(obj.get());
  engine_.runFrame(0.01f);
  EXPECT_FALSE(obj);
  // A new object reusing the slot does not revive the old handle.
  GameObject* fresh = engine_.createObject("B");
  EXPECT_FALSE(obj);
  EXPECT_NE(obj.get(), fresh);
}

TEST_F(EngineTest, NamedMessagesRunEveryComponentThatHasTheOperation) {
  load(R"({"objects": [{"name": "A", "components": [
    {"type": "Probe", "label": "one"}, {"type": "Probe", "label": "two"}, {"type": "Destroyer"}]}]})");
  GameObject* a = engine_.find("A");
  // Clears the creation hooks, so the list compared at the end holds only what the messages
  // caused.
  takeHooks();
  // The result is the number of components that ran the operation; Destroyer has no "Hit", so 2 of
  // the 3 answer.
  EXPECT_EQ(a->sendMessage("Hit", Value(2.5f)), 2);
  EXPECT_EQ(a->sendMessage("Hit", Value(1)), 2) << "an integer passes as a number";
  // 2.5 from the first message and 1 from the second.
  for (Probe* p : a->getComponents<Probe>()) EXPECT_FLOAT_EQ(p->hits, 3.5f);
  EXPECT_EQ(a->sendMessage("Hit", Value("text")), 0) << "an argument of the wrong kind runs nothing";
  EXPECT_EQ(a->sendMessage("Nobody"), 0);
  EXPECT_EQ(a->sendMessage("Ping"), 2);
  EXPECT_EQ(a->sendMessage("Name", Value("x")), 2);
  EXPECT_EQ(takeHooks(), (Hooks{"one:ping", "two:ping", "one:name=x", "two:name=x"}));
}

class Sequencer : public Component {
  RB_COMPONENT(Sequencer)
public:
  std::vector<std::string> steps;
  // The sequence belongs to this component, which is why deactivating the object can end it.
  void begin() { startSequence(run()); }
  // A coroutine: each co_await hands control back to the engine, and steps shows how far the body
  // has come.
  Sequence run() {
    steps.push_back("begin");
    co_await waitSeconds(1.0f);
    steps.push_back("after 1 s");
    co_await nextFrame();
    steps.push_back("next frame");
  }
};
// Nothing to expose, but the type still has to be registered for the scene JSON to create it by
// name.
RB_REGISTER(Sequencer) {}

TEST_F(EngineTest, TimedSequencesWaitScaledTimeAndStopWithTheirObject) {
  load(R"({"objects": [{"name": "S", "components": [{"type": "Sequencer"}]}]})");
  auto* s = engine_.find("S")->getComponent<Sequencer>();
  s->begin();
  EXPECT_EQ(s->steps, (std::vector<std::string>{"begin"})) << "runs up to its first wait at once";
  engine_.time().timeScale = 0;
  // 200 frames are 4 s of real time, four times the wait.
  for (int i = 0; i < 200; ++i) engine_.runFrame(0.02f);
  EXPECT_EQ(s->steps.size(), 1u) << "paused time holds the wait";
  engine_.time().timeScale = 1;
  // 49 frames make 0.98 s, so the wait of 1 s ends in the 50th.
  for (int i = 0; i < 49; ++i) engine_.runFrame(0.02f);
  EXPECT_EQ(s->steps.size(), 1u);
  engine_.runFrame(0.02f);
  EXPECT_EQ(s->steps.back(), "after 1 s");
  // nextFrame() resumes exactly one frame later, whatever the time step.
  engine_.runFrame(0.02f);
  EXPECT_EQ(s->steps.back(), "next frame");

  // Deactivation stops a running sequence for good.
  s->steps.clear();
  s->begin();
  // Stops the sequence while it is inside its first wait. s stays usable, because deactivation
  // does not destroy the component.
  engine_.find("S")->setActive(false);
  // 2 s pass inactive and 2 s more active again, so a sequence that was merely paused would show
  // its second step by the end.
  for (int i = 0; i < 100; ++i) engine_.runFrame(0.02f);
  // Reached as a root because find() does not see it while it is inactive.
  engine_.activeScene().root(0)->setActive(true);
  for (int i = 0; i < 100; ++i) engine_.runFrame(0.02f);
  EXPECT_EQ(s->steps, (std::vector<std::string>{"begin"}));
}

TEST_F(EngineTest, KeptObjectsSurviveLoadsAndAreNotDuplicated) {
  load(R"({"objects": [{"name": "Music", "components": [{"type": "Probe", "label": "m"}]}, {"name": "Other"}]})");
  GameObject* music = engine_.find("Music");
  Handle<GameObject> kept = music;
  engine_.keepAcrossLoads(music);
  // From here on the log should stay empty: the scenes loaded next contain no probes, so an entry
  // could only come from Music.
  takeHooks();
  load(R"({"objects": [{"name": "Fresh"}]})");
  EXPECT_TRUE(kept);
  EXPECT_EQ(engine_.find("Music"), kept.get());
  EXPECT_EQ(engine_.find("Other"), nullptr);
  EXPECT_TRUE(takeHooks().empty()) << "a kept object is neither re-created nor re-enabled";
  // A second load, to show that being kept is lasting and does not add another Music each time.
  load(R"({"objects": [{"name": "Fresh2"}]})");
  int musics = 0;
  // Counts over the live objects because find() returns a single match and would hide a duplicate.
  engine_.forEachLiveObject([&](GameObject* o) { musics += o->name == "Music"; });
  EXPECT_EQ(musics, 1);
}

// Moves its own object out of where the load put it, from its creation hook: into the kept
// objects ("keep") or up to the scene root ("leave").
class Mover : public Component {
  RB_COMPONENT(Mover)
public:
  std::string how;
  // awake runs while the engine is still walking the new scene, so both moves change a list of
  // siblings during that walk.
  void awake() override {
    if (how == "keep") engine().keepAcrossLoads(gameObject());
    if (how == "leave") gameObject()->setParent(nullptr, true);
  }
};

RB_REGISTER(Mover) { t.field("how", &Mover::how); }

// The siblings after an object that moves away while the scene starts are still created.
TEST_F(EngineTest, ObjectsMovedAwayByTheirCreationHookLeaveNoSiblingBehind) {
  // Each mover stands just before a probe in its list. When the mover leaves, the probe slides
  // into its place, and a walk that simply stepped to the next index would pass over it.
  load(R"({"objects": [
    {"name": "Kept", "components": [{"type": "Mover", "how": "keep"}]},
    {"name": "Next", "components": [{"type": "Probe", "label": "next"}]},
    {"name": "P", "children": [
      {"name": "Leaver", "components": [{"type": "Mover", "how": "leave"}]},
      {"name": "Sibling", "components": [{"type": "Probe", "label": "sibling"}]}]}
  ]})");
  // Comparing the whole list also catches a probe that is created twice.
  EXPECT_EQ(takeHooks(), (Hooks{"next:awake", "next:enable", "sibling:awake", "sibling:enable"}));
  for (const char* name : {"Kept", "Next", "Leaver", "Sibling"}) EXPECT_NE(engine_.find(name), nullptr) << name;
  EXPECT_EQ(engine_.find("Leaver")->parent(), nullptr);
  // The empty scene replaces the rest, so only an object that was really kept can still be found.
  load(R"({"objects": []})");
  EXPECT_NE(engine_.find("Kept"), nullptr) << "kept across the next load";
}

TEST_F(EngineTest, ReparentingKeepsOrResetsTheWorldPose) {
  load(R"({"objects": [{"name": "P", "position": [10, 0, 0], "rotation": 90, "scale": 2}, {"name": "C", "position": [1, 1, 0]}]})");
  GameObject* p = engine_.find("P");
  GameObject* c = engine_.find("C");
  // To stay at (1, 1) unturned, C needs a local pose that undoes its parent: (-9, 1) turned back
  // 90 degrees is (1, 9), halved to (0.5, 4.5), with a local turn of -90.
  c->setParent(p, true);
  EXPECT_NEAR(c->position().x, 1, 1e-4);
  EXPECT_NEAR(c->position().y, 1, 1e-4);
  EXPECT_NEAR(c->eulerAngles().z, 0, 1e-3);
  // Detaching with true leaves C at world (1, 1), which now is its local position as well; the
  // next call, with false, carries that over unchanged under P.
  c->setParent(nullptr, true);
  c->setParent(p, false);
  // Local pose kept: (1, 1) scaled by 2 and turned 90 degrees about z, from (10, 0).
  EXPECT_NEAR(c->position().x, 8, 1e-4);
  EXPECT_NEAR(c->position().y, 2, 1e-4);
}

}  // namespace
}  // namespace rb::test
