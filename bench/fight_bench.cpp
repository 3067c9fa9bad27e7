// A 60-second fight of five computer fighters in the large arena ("BotArena": HERO and Bot1..Bot4,
// each with a sword, HERO fighting as a computer fighter so the player's own share runs too:
// health bar panel, camera follow, the player's hit shake), headless, seeded, at a fixed frame
// of 1/60 s, with the engine's 0.02 s physics step: 3600 frames, 3000 steps.
//
// In the same run, interleaved step for step so all see the same machine, two bare Box2D
// worlds with the fight's bodies, fixtures and joints are stepped as often. Each is a copy of
// the fight's own Box2D world as loaded (every body with its type, pose, damping, bullet flag
// and mass; every fixture with its shape and material; every hinge and rope with its anchors
// and limits), with the engine's contact rules turned into Box2D filter data: a negative group
// index per fighter for the own-root rule, category/mask bits for the layer matrix. Only the
// fighters' "_BodyMain" bodies are steered, by setting their velocity every step:
// - "bare": with the velocity the fight's body had in the same step (read after every bot's
//   decision) plus what takes it back to where that body was, so the ragdolls go where the
//   fight's went, without any game. It is copied from this fight's own world and keeps to its
//   bodies (the parts the fight removes go), bullet flags and masses step by step;
// - "steered": on its own, toward a point wandering about the middle of the floor, as the
//   physics benchmark's arena is steered, with every body and flag as loaded.
// fight / bare is what everything that is not physics costs, plus whatever physics the game
// adds (hits knock bodies and weapons about, throws and pick-ups). Box2D's own profile times the
// Box2D step inside the fight as well: fight / that is the engine's share alone.
//
// BM_FightOfN plays the same fight with 5, 10, 20 and 50 fighters (BotArena's line-up repeated
// side by side) beside one bare world replaying it as "bare" does; at the end it prints each
// size's cost per step against the fight of 5.
//
// Counters (thread CPU time unless named wall or box2d, which are wall clock): fight and bare
// seconds, their ratios, the real-time factor, the world's size, contacts and awake bodies per
// step on each side, heap in use and resident memory before and after the fight. BM_FightOfN
// also counts Box2D's time-of-impact events and sweeps on each side and how far apart the two
// worlds' fighters are, and prints the contacts and events of each kind of pair at the end.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <unordered_map>
#include <vector>

#include <box2d/box2d.h>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/device/Settings.h"
#include "engine/graphics/Screen.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/tween/TweenModule.h"
#include "fight/BOT.h"
#include "fight/Stats.h"
#include "fight/WeaponMain.h"

// Box2D's own count of time-of-impact sweeps (b2TimeOfImpact calls), kept by the library.
extern int32 b2_toiCalls;

namespace {

using namespace rb;

constexpr const char* kScene = "BotArena";
// The fight's seed; `--fight_seed=N` plays another fight (one fight is one course of events: a
// change to the physics gives another, so its cost is best judged over several).
uint64_t g_seed = 20240611;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 3600;  // 60 s of game time
constexpr int kSteps = 3000;   // 60 s / 0.02 s
constexpr float kStep = 0.02f;
const std::vector<std::string> kFiveFighters = {"HERO", "Bot1", "Bot2", "Bot3", "Bot4"};

double threadCpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double wallSeconds() {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

double heapInUseMiB() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

double residentMiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double peakResidentMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // KiB on Linux
}

// Counts the physics steps the engine runs (a scene extension steps after the world).
class StepCounter final : public SceneExtension {
public:
  explicit StepCounter(Scene&) {}
  void fixedStep(float) override { ++steps; }
  int steps = 0;
};

// The game's layer matrix, as the app reads it.
PhysicsSettings gameLayers(const Engine& engine) {
  Settings settings;
  settings.load(engine.assetPath("settings.json"), "", {});
  PhysicsSettings layers;
  std::string error;
  if (!PhysicsSettings::fromJson(settings.getJson("physics.layers", Json::object()), layers, &error))
    logLine("fight bench: physics.layers: " + error);
  return layers;
}

// The scene a fight is played in and its fighters' root names. An empty `json` loads `scene`
// from the assets as it is.
struct Arena {
  std::string scene = kScene;
  std::string json;
  std::vector<std::string> fighters = kFiveFighters;
};

// A fresh engine with the arena loaded, set up as the sim subcommand does.
std::unique_ptr<Engine> loadFight(const Arena& arena, std::string& error) {
  auto e = std::make_unique<Engine>(EngineConfig{"", g_seed});
  e->addModule(std::make_unique<TweenModule>());
  PhysicsWorld::setDefaultSettings(gameLayers(*e));
  const bool loaded = arena.json.empty() ? e->loadSceneNow(arena.scene, &error)
                                         : e->loadSceneFromJson(arena.scene, arena.json, &error);
  if (!loaded) return nullptr;
  for (const std::string& name : arena.fighters) {
    GameObject* body = e->find(name + "/_BodyMain");
    if (!body || !body->getComponent<BOT>() || !e->find(name)->getComponent<Stats>()) {
      error = "scene \"" + arena.scene + "\" needs \"" + name + "\" with Stats and a \"_BodyMain\" with BOT";
      return nullptr;
    }
  }
  return e;
}

// ---------------------------------------------------------------- the bare world

struct BareWorld {
  std::unique_ptr<b2World> world;
  // The fight's own continuous phase, in place of Box2D's, so both worlds do the same physics.
  std::unique_ptr<ContinuousPhase> continuous;
  int putBacks = 0;  // in all its steps
  std::vector<b2Body*> torsos;  // the fighters' "_BodyMain" bodies, steered
  std::unordered_map<const b2Body*, b2Body*> copies;  // each original body's copy
  int steps = 0;
};

struct WorldSize {
  int bodies = 0, dynamicBodies = 0, fixtures = 0, revolute = 0, distance = 0, otherJoints = 0;
};

WorldSize sizeOf(b2World& w) {
  WorldSize s;
  for (b2Body* b = w.GetBodyList(); b; b = b->GetNext()) {
    ++s.bodies;
    if (b->GetType() == b2_dynamicBody) ++s.dynamicBodies;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++s.fixtures;
  }
  for (b2Joint* j = w.GetJointList(); j; j = j->GetNext()) {
    if (j->GetType() == e_revoluteJoint) ++s.revolute;
    else if (j->GetType() == e_distanceJoint) ++s.distance;
    else ++s.otherJoints;
  }
  return s;
}

int awakeBodies(b2World& w) {
  int n = 0;
  for (b2Body* b = w.GetBodyList(); b; b = b->GetNext()) n += b->GetType() != b2_staticBody && b->IsAwake();
  return n;
}

// Box2D keeps its lists newest first; copies are made oldest first, like the original.
template <class T>
std::vector<T*> oldestFirst(T* head) {
  std::vector<T*> out;
  for (T* p = head; p; p = p->GetNext()) out.push_back(p);
  return {out.rbegin(), out.rend()};
}

// The filter data that gives, in plain Box2D, the contacts the engine's own filter allows:
// category and mask bits from the layer matrix, one negative group per root object for the
// bodies under the own-root rule.
class EngineFilter {
public:
  explicit EngineFilter(const PhysicsSettings& layers) : layers_(layers) {}
  b2Filter operator()(b2Fixture& f) {
    b2Filter filter;
    const auto* collider = reinterpret_cast<const Collider2D*>(f.GetUserData().pointer);
    const auto* body = reinterpret_cast<const RigidBody2D*>(f.GetBody()->GetUserData().pointer);
    if (!collider) return filter;
    const int layer = collider->gameObject()->layer;
    if (layer >= 16) ++wideLayers;  // Box2D has 16 category bits
    filter.categoryBits = static_cast<uint16>(1u << (layer & 15));
    filter.maskBits = 0;
    for (int other = 0; other < 16; ++other)
      if (layers_.collides(layer, other)) filter.maskBits = static_cast<uint16>(filter.maskBits | (1u << other));
    if (body && body->ignoreOwnRoot) {
      const GameObject* root = body->gameObject()->root();
      auto it = groups_.try_emplace(root, static_cast<int16>(-1 - static_cast<int>(groups_.size()))).first;
      filter.groupIndex = it->second;
    }
    return filter;
  }
  int groups() const { return static_cast<int>(groups_.size()); }
  int wideLayers = 0;

private:
  const PhysicsSettings& layers_;
  std::map<const GameObject*, int16> groups_;
};

using FilterOf = std::function<b2Filter(b2Fixture&)>;

// Copies every body, fixture and joint of `from` into a new world; `torso` picks the bodies to
// steer. The copy knows nothing of the engine (no user data, no listeners).
BareWorld copyWorld(b2World& from, const FilterOf& filterOf, const std::vector<const b2Body*>& torsos) {
  BareWorld out;
  out.world = std::make_unique<b2World>(from.GetGravity());
  out.continuous = std::make_unique<ContinuousPhase>(*out.world);
  auto& copies = out.copies;
  for (b2Body* b : oldestFirst(from.GetBodyList())) {
    b2BodyDef d;
    d.type = b->GetType();
    d.position = b->GetPosition();
    d.angle = b->GetAngle();
    d.linearVelocity = b->GetLinearVelocity();
    d.angularVelocity = b->GetAngularVelocity();
    d.linearDamping = b->GetLinearDamping();
    d.angularDamping = b->GetAngularDamping();
    d.allowSleep = b->IsSleepingAllowed();
    d.awake = b->IsAwake();
    d.fixedRotation = b->IsFixedRotation();
    d.bullet = b->IsBullet();
    d.enabled = b->IsEnabled();
    d.gravityScale = b->GetGravityScale();
    b2Body* c = out.world->CreateBody(&d);
    for (b2Fixture* f : oldestFirst(b->GetFixtureList())) {
      b2FixtureDef fd;
      fd.shape = f->GetShape();  // Box2D copies the shape
      fd.friction = f->GetFriction();
      fd.restitution = f->GetRestitution();
      fd.restitutionThreshold = f->GetRestitutionThreshold();
      fd.density = f->GetDensity();
      fd.isSensor = f->IsSensor();
      fd.filter = filterOf ? filterOf(*f) : f->GetFilterData();
      c->CreateFixture(&fd);
    }
    if (d.type == b2_dynamicBody) {
      b2MassData m;
      b->GetMassData(&m);
      c->SetMassData(&m);
    }
    copies[b] = c;
  }
  for (const b2Body* t : torsos) out.torsos.push_back(copies.at(t));
  for (b2Joint* j : oldestFirst(from.GetJointList())) {
    b2Body* a = copies.at(j->GetBodyA());
    b2Body* b = copies.at(j->GetBodyB());
    if (j->GetType() == e_revoluteJoint) {
      const auto* r = static_cast<b2RevoluteJoint*>(j);
      b2RevoluteJointDef d;
      d.bodyA = a;
      d.bodyB = b;
      d.localAnchorA = r->GetLocalAnchorA();
      d.localAnchorB = r->GetLocalAnchorB();
      d.referenceAngle = r->GetReferenceAngle();
      d.enableLimit = r->IsLimitEnabled();
      d.lowerAngle = r->GetLowerLimit();
      d.upperAngle = r->GetUpperLimit();
      d.enableMotor = r->IsMotorEnabled();
      d.motorSpeed = r->GetMotorSpeed();
      d.maxMotorTorque = r->GetMaxMotorTorque();
      d.collideConnected = r->GetCollideConnected();
      out.world->CreateJoint(&d);
    } else if (j->GetType() == e_distanceJoint) {
      const auto* r = static_cast<b2DistanceJoint*>(j);
      b2DistanceJointDef d;
      d.bodyA = a;
      d.bodyB = b;
      d.localAnchorA = r->GetLocalAnchorA();
      d.localAnchorB = r->GetLocalAnchorB();
      d.length = r->GetLength();
      d.minLength = r->GetMinLength();
      d.maxLength = r->GetMaxLength();
      d.stiffness = r->GetStiffness();
      d.damping = r->GetDamping();
      d.collideConnected = r->GetCollideConnected();
      out.world->CreateJoint(&d);
    }
    // Other kinds are counted (otherJoints) and reported; the arena has none.
  }
  return out;
}

// Each body is steered by setting its velocity every step, as in the physics benchmark's
// arena, but toward a point that wanders about the middle of the floor: the fighters close in
// and tangle like the fight's, at up to the fighters' own walking speed (Controll: speed 60 ×
// 0.2 = 12 m/s).
b2Vec2 steering(int fighter, int step, b2Vec2 at) {
  const float t = static_cast<float>(step) * kStep;
  const float f = static_cast<float>(fighter);
  const b2Vec2 goal{5.0f * std::sin(0.7f * t + 1.3f * f), -7.0f + 2.0f * std::cos(1.1f * t + f)};
  b2Vec2 v = 3.0f * (goal - at);
  const float speed = v.Length();
  if (speed > 12.0f) v *= 12.0f / speed;
  return v;
}

// Where each fighter's body is and what it moves at when Box2D steps: read in the last
// fixedUpdate of the step (this component is made after the scene, so it runs after every
// Controll), after every bot decision, speed limit and knock-back. A fighter gone reads NaN.
struct Drive {
  b2Vec2 position, velocity;
};
using Steering = std::vector<Drive>;

class SteeringLog : public Component {
  RB_COMPONENT(SteeringLog)
public:
  std::vector<Handle<RigidBody2D>> bodies;
  std::vector<Steering> steps;
  void fixedUpdate() override {
    Steering s(bodies.size(), Drive{{NAN, NAN}, {NAN, NAN}});
    for (size_t i = 0; i < s.size(); ++i)
      if (const RigidBody2D* b = bodies[i].get(); b && b->box2dBody()) {
        const Vec2 v = b->getVelocity();
        s[i] = {b->box2dBody()->GetPosition(), {v.x, v.y}};
      }
    steps.push_back(s);
  }
};
RB_REGISTER(SteeringLog) {}

void stepBare(BareWorld& w) {
  w.continuous->beforeStep();
  w.world->Step(kStep, 8, 3);
  w.continuous->afterStep();
  w.putBacks += w.continuous->putBacks();
}

// The bare world steered on its own (as the physics benchmark's arena is).
void stepSteered(BareWorld& w) {
  for (size_t i = 0; i < w.torsos.size(); ++i)
    w.torsos[i]->SetLinearVelocity(steering(static_cast<int>(i), w.steps, w.torsos[i]->GetPosition()));
  ++w.steps;
  stepBare(w);
}

// The bare world steered as the fight's fighters were in the same step: each body gets the
// velocity its fighter had, and makes up in this step for how far it has strayed from where that
// fighter was (the joints and contacts answer differently without the game's knocks, throws and
// pick-ups, and by velocity alone the bodies drifted metres apart), so the bodies go where the
// fight's went, without any game.
void stepReplayed(BareWorld& w, const Steering& s) {
  for (size_t i = 0; i < w.torsos.size(); ++i)
    if (b2Body* t = w.torsos[i]; t && std::isfinite(s[i].velocity.x))
      t->SetLinearVelocity(s[i].velocity + (1.0f / kStep) * (s[i].position - t->GetPosition()));
  ++w.steps;
  stepBare(w);
}

// The fight's world as loaded, copied once (from an engine of its own, so the measured fight
// starts from a scene nobody has touched), then copied again for each repetition.
struct Template {
  BareWorld world;
  WorldSize size;
  int groups = 0;  // roots under the own-root rule
  std::string error;
};

Template makeTemplate(const Arena& arena) {
  Template out;
  std::unique_ptr<Engine> e = loadFight(arena, out.error);
  if (!e) return out;
  PhysicsWorld& physics = PhysicsWorld::of(e->activeScene());
  physics.prepare();  // bodies, colliders and joints made, as before the first step
  std::vector<const b2Body*> torsos;
  for (const std::string& name : arena.fighters)
    if (auto* rb = e->find(name + "/_BodyMain")->getComponent<RigidBody2D>())
      for (b2Body* b = physics.box2d().GetBodyList(); b; b = b->GetNext())
        if (reinterpret_cast<RigidBody2D*>(b->GetUserData().pointer) == rb) torsos.push_back(b);
  EngineFilter filter(physics.settings());
  out.world = copyWorld(physics.box2d(), std::ref(filter), torsos);
  out.size = sizeOf(*out.world.world);
  out.groups = filter.groups();
  if (filter.wideLayers) out.error = "a collider on a layer past 15: no Box2D category bit for it";
  if (out.world.torsos.size() != arena.fighters.size()) out.error = "not every fighter's body found in Box2D";
  return out;
}

const Template& bareTemplate() {
  static const Template t = makeTemplate(Arena{});
  return t;
}

// The Box2D bodies of the logged fighters' bodies, in the log's order.
std::vector<const b2Body*> torsosOf(PhysicsWorld& physics, const SteeringLog& log) {
  std::vector<const b2Body*> torsos;
  for (const auto& body : log.bodies)
    for (b2Body* b = physics.box2d().GetBodyList(); b; b = b->GetNext())
      if (reinterpret_cast<RigidBody2D*>(b->GetUserData().pointer) == body.get()) torsos.push_back(b);
  return torsos;
}

void followBodies(b2World& fight, BareWorld& bare);

// ---------------------------------------------------------------- the benchmark

// One bare world's share of the run.
struct BareRun {
  BareWorld w;
  double cpu = 0, wall = 0, box2dMs = 0, toiMs = 0, contacts = 0, awake = 0;
  void account(double c0, double c1, double w0, double w1) {
    cpu += c1 - c0;
    wall += w1 - w0;
    box2dMs += w.world->GetProfile().step;
    toiMs += w.world->GetProfile().solveTOI;
  }
};

void BM_FiveFighterFight(benchmark::State& state) {
  setLogEcho(false);
  Screen::setSize(1280, 720);
  reopenAudio("ragblade-bench-silent");  // no sound device: every sound call stays silent
  const Template& tpl = bareTemplate();
  if (!tpl.error.empty()) {
    state.SkipWithError(tpl.error.c_str());
    return;
  }
  const std::vector<const b2Body*> torsos(tpl.world.torsos.begin(), tpl.world.torsos.end());
  double fightCpu = 0, fightWall = 0, loadWall = 0, bodySum = 0, contacts = 0, awake = 0;
  // Box2D's own timing of each b2World::Step inside the fight (its profile, wall clock), in ms.
  double fightBox2dMs = 0, fightToiMs = 0;
  double heapBefore = 0, heapAfter = 0, heapLoaded = 0, heapHalf = 0, rssBefore = 0, rssAfter = 0;
  int steps = 0, bodiesAtEnd = 0, alive = 0, logLines = 0;
  WorldSize engineSize;
  BareRun replayed, steered;
  for (auto _ : state) {
    takeLogLines();
    heapBefore = heapInUseMiB();
    rssBefore = residentMiB();
    const double l0 = wallSeconds();
    std::string error;
    std::unique_ptr<Engine> e = loadFight(Arena{}, error);
    loadWall = wallSeconds() - l0;
    if (!e) {
      state.SkipWithError(error.c_str());
      return;
    }
    auto* log = e->createObject("_FightBenchSteeringLog")->addComponent<SteeringLog>();
    for (const std::string& name : kFiveFighters)
      log->bodies.emplace_back(e->find(name + "/_BodyMain")->getComponent<RigidBody2D>());
    log->steps.reserve(kSteps + 8);
    // The replay is copied from this fight's own world, so it can keep to the fight's bodies,
    // bullet flags and masses step by step; the self-steered world keeps them as loaded.
    PhysicsWorld& physics = PhysicsWorld::of(e->activeScene());
    physics.prepare();
    const std::vector<const b2Body*> ownTorsos = torsosOf(physics, *log);
    EngineFilter filter(physics.settings());
    replayed = BareRun{copyWorld(physics.box2d(), std::ref(filter), ownTorsos)};
    if (ownTorsos.size() != kFiveFighters.size()) {
      state.SkipWithError("not every fighter's body found in Box2D");
      return;
    }
    steered = BareRun{copyWorld(*tpl.world.world, nullptr, torsos)};
    heapLoaded = heapInUseMiB();  // the bare worlds' contacts still count in the growth
    b2World& world = physics.box2d();
    StepCounter& counter = e->activeScene().extension<StepCounter>();
    engineSize = WorldSize{};
    fightCpu = fightWall = bodySum = contacts = awake = fightBox2dMs = fightToiMs = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
      const int before = counter.steps;
      const double w0 = wallSeconds(), c0 = threadCpuSeconds();
      e->runFrame(kFrame);
      const double c1 = threadCpuSeconds(), w1 = wallSeconds();
      fightCpu += c1 - c0;
      fightWall += w1 - w0;
      if (frame == kFrames / 2 - 1) heapHalf = heapInUseMiB();
      const int ran = counter.steps - before;
      if (ran == 0) continue;
      // At 1/60 s a frame runs at most one 0.02 s step, so the profile is that step's.
      fightBox2dMs += world.GetProfile().step;
      fightToiMs += world.GetProfile().solveTOI;
      followBodies(world, replayed.w);
      for (int s = before; s < counter.steps; ++s) {
        const double r0 = wallSeconds(), rc0 = threadCpuSeconds();
        stepReplayed(replayed.w, log->steps.at(static_cast<size_t>(s)));
        const double rc1 = threadCpuSeconds(), r1 = wallSeconds();
        replayed.account(rc0, rc1, r0, r1);
        stepSteered(steered.w);
        const double sc1 = threadCpuSeconds(), s1 = wallSeconds();
        steered.account(rc1, sc1, r1, s1);
      }
      bodySum += world.GetBodyCount() * ran;
      awake += awakeBodies(world) * ran;
      replayed.awake += awakeBodies(*replayed.w.world) * ran;
      contacts += world.GetContactCount() * ran;
      replayed.contacts += replayed.w.world->GetContactCount() * ran;
      steered.contacts += steered.w.world->GetContactCount() * ran;
      if (engineSize.bodies == 0) engineSize = sizeOf(world);
    }
    steps = counter.steps;
    bodiesAtEnd = world.GetBodyCount();
    alive = 0;
    for (const std::string& name : kFiveFighters) alive += Stats::aliveOn(e->find(name)) ? 1 : 0;
    heapAfter = heapInUseMiB();
    rssAfter = residentMiB();
    logLines = static_cast<int>(takeLogLines().size());
    state.SetIterationTime(fightWall);
  }
  if (steps != kSteps || replayed.w.steps != kSteps || steered.w.steps != kSteps)
    state.SkipWithError("not 3000 physics steps in 60 s");
  const double n = steps > 0 ? steps : 1;
  auto& c = state.counters;
  c["fight_cpu_s"] = fightCpu;
  c["fight_wall_s"] = fightWall;
  c["realtime_x"] = 60.0 / fightWall;
  c["bare_cpu_s"] = replayed.cpu;
  c["bare_wall_s"] = replayed.wall;
  c["ratio"] = fightCpu / replayed.cpu;
  c["ratio_wall"] = fightWall / replayed.wall;
  c["steered_cpu_s"] = steered.cpu;
  c["ratio_steered"] = fightCpu / steered.cpu;
  // Box2D's own timer: the fight's physics and what the fight costs beyond it.
  c["fight_box2d_s"] = fightBox2dMs * 1e-3;
  c["fight_toi_s"] = fightToiMs * 1e-3;
  c["bare_box2d_s"] = replayed.box2dMs * 1e-3;
  c["bare_toi_s"] = replayed.toiMs * 1e-3;
  c["steered_box2d_s"] = steered.box2dMs * 1e-3;
  c["steered_toi_s"] = steered.toiMs * 1e-3;
  c["fight_over_own_box2d"] = fightBox2dMs > 0 ? fightWall / (fightBox2dMs * 1e-3) : 0;
  c["load_wall_ms"] = loadWall * 1e3;
  c["bodies"] = engineSize.bodies;
  c["bodies_bare"] = tpl.size.bodies;
  c["dyn_bodies"] = engineSize.dynamicBodies;
  c["fixtures"] = engineSize.fixtures;
  c["fixtures_bare"] = tpl.size.fixtures;
  c["hinges"] = engineSize.revolute;
  c["ropes"] = engineSize.distance;
  c["joints_bare"] = tpl.size.revolute + tpl.size.distance;
  c["other_joints"] = engineSize.otherJoints;
  c["own_root_groups"] = tpl.groups;
  c["bodies_mean"] = bodySum / n;
  c["bodies_end"] = bodiesAtEnd;
  c["awake_mean"] = awake / n;
  c["awake_bare_mean"] = replayed.awake / n;
  c["alive_end"] = alive;
  c["contacts_mean"] = contacts / n;
  c["contacts_bare_mean"] = replayed.contacts / n;
  c["contacts_steered_mean"] = steered.contacts / n;
  c["heap_load_MiB"] = heapLoaded - heapBefore;  // the scene, the log and both bare worlds
  c["heap_growth_MiB"] = heapAfter - heapLoaded;
  c["heap_growth_2nd_half_MiB"] = heapAfter - heapHalf;
  c["log_lines"] = logLines;
  c["rss_before_MiB"] = rssBefore;
  c["rss_after_MiB"] = rssAfter;
  c["peak_rss_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_FiveFighterFight)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- more fighters

// BotArena's line-up (five fighters with their swords and the free hatchet), its floor and its
// ceiling repeated `groups` times side by side in one room `groups` times as wide, walls at the
// ends, so every size of fight has the same crowding: 78 units of floor per five fighters. The first group keeps its names (HERO fights
// as a computer fighter, as in the five-fighter fight); group g's are prefixed "G<g>".
constexpr float kGroupWidth = 78;

bool isLineUp(const Json& o) {
  static const std::regex names("HERO(Sword)?|Bot[1-4](Sword)?");
  return std::regex_match(o.value("name", std::string()), names) || o.value("prefab", "") == "Weapon_Hatchet";
}

// Floor and ceiling are repeated with each group, so each box is as long as BotArena's: one box
// the width of the room would overlap every moving body, and Box2D walks a body's whole
// contact list for every new pair, which grows with the room rather than with the fight.
bool isRepeatedRoom(const Json& o) {
  const std::string name = o.value("name", std::string());
  return name == "Floor" || name == "Ceiling";
}

Arena crowdedArena(int fighters, std::string& error) {
  Arena arena;
  arena.scene = std::string(kScene) + std::to_string(fighters);
  const int groups = fighters / 5;
  std::ifstream in(std::string(RAGBLADE_ASSETS_DIR) + "/scenes/" + kScene + ".json");
  const Json scene = Json::parse(in, nullptr, false);
  if (fighters % 5 != 0 || fighters < 5 || !scene.is_object() || !scene.contains("objects")) {
    error = "no " + std::to_string(fighters) + "-fighter arena: a multiple of 5 made from " + kScene;
    return arena;
  }
  const float width = kGroupWidth * static_cast<float>(groups);
  Json objects = Json::array();
  arena.fighters.clear();
  Json players = Json::array();
  for (const Json& o : scene["objects"]) {
    if (isLineUp(o) || isRepeatedRoom(o)) continue;
    Json copy = o;
    const std::string name = o.value("name", std::string());
    // The walls stand at the ends of the room.
    if (name == "WallL" || name == "WallR")
      copy["position"][0] = (name == "WallL" ? -1.0f : 1.0f) * (width / 2 + 0.5f);
    if (name == "_MainConfig") continue;  // after the line-up, with every fighter
    objects.push_back(copy);
  }
  for (int g = 0; g < groups; ++g) {
    const float shift = kGroupWidth * (static_cast<float>(g) - static_cast<float>(groups - 1) / 2);
    const std::string prefix = g == 0 ? "" : "G" + std::to_string(g);
    for (const Json& o : scene["objects"]) {
      if (isRepeatedRoom(o)) {
        Json copy = o;
        copy["name"] = prefix + o.value("name", std::string());
        copy["position"][0] = copy["position"][0].get<float>() + shift;
        objects.push_back(copy);
      }
      if (!isLineUp(o)) continue;
      // Renames every name and reference of the group ("HERO/_BodyMain", "Bot1Sword", ...).
      static const std::regex ref("\"(HERO|Bot[1-4])");
      Json copy = Json::parse(std::regex_replace(o.dump(), ref, "\"" + prefix + "$1"));
      copy["position"][0] = copy["position"][0].get<float>() + shift;
      const std::string name = copy.value("name", std::string());
      if (o.value("prefab", "") == "Fighter") {
        arena.fighters.push_back(name);
        players.push_back(Json{{"ref", name + "/_BodyMain"}});
      }
      objects.push_back(copy);
    }
  }
  for (const Json& o : scene["objects"]) {
    if (o.value("name", "") != "_MainConfig") continue;
    Json copy = o;
    copy["components"][0]["players"] = players;
    objects.push_back(copy);
  }
  Json out = scene;
  out["objects"] = objects;
  arena.json = out.dump();
  return arena;
}

// Box2D counts the time-of-impact events of each contact in the step just taken (m_toiCount,
// reset for every contact at the start of the step's continuous phase); it keeps the count
// protected, and a member pointer named through a derived class reads it.
struct ContactCounts : b2Contact {
  static constexpr int32 b2Contact::*toiCount = &ContactCounts::m_toiCount;
};

int toiEvents(b2World& w) {
  int n = 0;
  for (b2Contact* c = w.GetContactList(); c; c = c->GetNext()) n += c->*ContactCounts::toiCount;
  return n;
}

int bullets(b2World& w) {
  int n = 0;
  for (b2Body* b = w.GetBodyList(); b; b = b->GetNext()) n += b->IsBullet();
  return n;
}

// What the contacts of a world are between, by the game's roles of their bodies: the arena (static),
// a fighter's part, a weapon; a weapon with its own holder's parts apart from other fighters'.
enum PairKind { kPartPart, kPartArena, kWeaponOwnPart, kWeaponOtherPart, kWeaponWeapon, kWeaponArena, kOtherPair,
                kPairKinds };
constexpr const char* kPairNames[kPairKinds] = {"part-part",        "part-arena",    "weapon-own part", "weapon-other part",
                                                "weapon-weapon",    "weapon-arena",  "other"};

struct Role {
  enum Kind { Arena, Part, Weapon, Other } kind = Other;
  const GameObject* fighter = nullptr;  // a part's fighter, a weapon's holder (null: free)
};

// The roles of the fight's bodies now (a weapon's holder changes as it is dropped and taken).
std::unordered_map<const b2Body*, Role> rolesOf(b2World& fight) {
  std::unordered_map<const b2Body*, Role> roles;
  for (b2Body* b = fight.GetBodyList(); b; b = b->GetNext()) {
    Role r;
    const auto* rb = reinterpret_cast<const RigidBody2D*>(b->GetUserData().pointer);
    if (b->GetType() == b2_staticBody) {
      r.kind = Role::Arena;
    } else if (rb && rb->ignoreOwnRoot) {
      r.kind = Role::Part;
      r.fighter = rb->gameObject()->root();
    } else if (const auto* w = rb ? rb->gameObject()->getComponent<WeaponMain>() : nullptr) {
      r.kind = Role::Weapon;
      if (GameObject* holder = w->player.get()) r.fighter = holder->root();
    }
    roles[b] = r;
  }
  return roles;
}

PairKind pairKind(const Role& a, const Role& b) {
  if (a.kind > b.kind) return pairKind(b, a);
  if (a.kind == Role::Part && b.kind == Role::Part) return kPartPart;
  if (a.kind == Role::Arena && b.kind == Role::Part) return kPartArena;
  if (a.kind == Role::Arena && b.kind == Role::Weapon) return kWeaponArena;
  if (a.kind == Role::Part && b.kind == Role::Weapon) return a.fighter == b.fighter ? kWeaponOwnPart : kWeaponOtherPart;
  if (a.kind == Role::Weapon && b.kind == Role::Weapon) return kWeaponWeapon;
  return kOtherPair;
}

// Per kind of pair, summed over the steps: contacts, those touching, their time-of-impact events.
struct PairTally {
  double contacts[kPairKinds] = {}, touching[kPairKinds] = {}, toi[kPairKinds] = {};
  // `original` gives the fight's body for a body of `w` (itself in the fight's own world).
  template <class Original>
  void add(b2World& w, const std::unordered_map<const b2Body*, Role>& roles, Original original) {
    for (b2Contact* c = w.GetContactList(); c; c = c->GetNext()) {
      const auto a = roles.find(original(c->GetFixtureA()->GetBody()));
      const auto b = roles.find(original(c->GetFixtureB()->GetBody()));
      const PairKind k = a == roles.end() || b == roles.end() ? kOtherPair : pairKind(a->second, b->second);
      contacts[k] += 1;
      touching[k] += c->IsTouching();
      toi[k] += c->*ContactCounts::toiCount;
    }
  }
};

// The bare world keeps to the fight's bodies: a body the fight removed (a fallen fighter's parts)
// is removed from the copy as well, a weapon's copy takes on the bullet flag the fight gives
// the weapon for its speed, so both worlds do the same continuous-collision sweeps, and a body's
// copy the mass the fight gives it (a fighter steered by the stick weighs twice as much).
void followBodies(b2World& fight, BareWorld& bare) {
  std::unordered_map<const b2Body*, b2Body*> live;
  for (b2Body* b = fight.GetBodyList(); b; b = b->GetNext()) {
    auto it = bare.copies.find(b);
    if (it == bare.copies.end()) continue;
    it->second->SetBullet(b->IsBullet());
    if (b->GetType() == b2_dynamicBody && b->GetMass() != it->second->GetMass()) {  // a fighter's weight
      b2MassData m;
      b->GetMassData(&m);
      it->second->SetMassData(&m);
    }
    live.insert(*it);
    bare.copies.erase(it);
  }
  for (auto& [original, copy] : bare.copies) {
    std::replace(bare.torsos.begin(), bare.torsos.end(), copy, static_cast<b2Body*>(nullptr));
    bare.world->DestroyBody(copy);
  }
  bare.copies.swap(live);
}

// Per-step costs of each size, every repetition, for the growth printed at the end.
std::map<int, std::vector<double>> g_fightUsPerStep, g_ratio;
// The contacts by kind of pair of each size's last repetition (the same in every one), fight and bare.
std::map<int, std::pair<PairTally, PairTally>> g_pairs;

// A 60-second fight of N fighters, step for step beside the bare Box2D world of the same
// bodies replaying the fight's steering (as "bare" in the five-fighter fight).
void BM_FightOfN(benchmark::State& state) {
  setLogEcho(false);
  Screen::setSize(1280, 720);
  reopenAudio("ragblade-bench-silent");
  const int n = static_cast<int>(state.range(0));
  std::string error;
  const Arena arena = crowdedArena(n, error);
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  WorldSize size;
  double fightCpu = 0, fightBox2dMs = 0, fightToiMs = 0, contacts = 0, bulletSum = 0, bodySum = 0, bareBodySum = 0;
  double toiSum = 0, bareToiSum = 0, sweepSum = 0, bareSweepSum = 0, driftSum = 0, fixtureCount = 0;
  double putBackSum = 0;
  int steps = 0, alive = 0;
  BareRun bare;
  PairTally fightPairs, barePairs;
  for (auto _ : state) {
    takeLogLines();
    std::unique_ptr<Engine> e = loadFight(arena, error);
    if (!e) {
      state.SkipWithError(error.c_str());
      return;
    }
    auto* log = e->createObject("_FightBenchSteeringLog")->addComponent<SteeringLog>();
    for (const std::string& name : arena.fighters)
      log->bodies.emplace_back(e->find(name + "/_BodyMain")->getComponent<RigidBody2D>());
    log->steps.reserve(kSteps + 8);
    // The bare world is copied from this fight's own world, so each body's copy is known and
    // the copy can take on the bullet flag the fight gives its body in every step.
    PhysicsWorld& physics = PhysicsWorld::of(e->activeScene());
    physics.prepare();
    const std::vector<const b2Body*> torsos = torsosOf(physics, *log);
    EngineFilter filter(physics.settings());
    bare = BareRun{copyWorld(physics.box2d(), std::ref(filter), torsos)};
    size = sizeOf(*bare.w.world);
    if (filter.wideLayers || torsos.size() != arena.fighters.size()) {
      state.SkipWithError("the bare world cannot copy this fight's world");
      return;
    }
    b2World& world = physics.box2d();
    StepCounter& counter = e->activeScene().extension<StepCounter>();
    double wall = 0;
    fightCpu = fightBox2dMs = fightToiMs = contacts = bulletSum = bodySum = bareBodySum = toiSum = bareToiSum = 0;
    sweepSum = bareSweepSum = driftSum = putBackSum = 0;
    fightPairs = barePairs = PairTally{};
    fixtureCount = size.fixtures;
    for (int frame = 0; frame < kFrames; ++frame) {
      const int before = counter.steps;
      const int sweeps0 = b2_toiCalls;
      const double w0 = wallSeconds(), c0 = threadCpuSeconds();
      e->runFrame(kFrame);
      fightCpu += threadCpuSeconds() - c0;
      wall += wallSeconds() - w0;
      sweepSum += b2_toiCalls - sweeps0;
      const int ran = counter.steps - before;
      if (ran == 0) continue;
      fightBox2dMs += world.GetProfile().step;
      fightToiMs += world.GetProfile().solveTOI;
      toiSum += toiEvents(world);
      putBackSum += physics.continuousPhase().putBacks();  // a 1/60 s frame holds at most one 0.02 s step
      const auto roles = rolesOf(world);
      fightPairs.add(world, roles, [](const b2Body* b) { return b; });
      followBodies(world, bare.w);
      for (int s = before; s < counter.steps; ++s) {
        const int bareSweeps0 = b2_toiCalls;
        const double r0 = wallSeconds(), rc0 = threadCpuSeconds();
        stepReplayed(bare.w, log->steps.at(static_cast<size_t>(s)));
        bare.account(rc0, threadCpuSeconds(), r0, wallSeconds());
        bareSweepSum += b2_toiCalls - bareSweeps0;
        bareToiSum += toiEvents(*bare.w.world);
      }
      std::unordered_map<const b2Body*, const b2Body*> originals;
      for (const auto& [original, copy] : bare.w.copies) originals[copy] = original;
      barePairs.add(*bare.w.world, roles, [&](const b2Body* b) {
        const auto it = originals.find(b);
        return it == originals.end() ? nullptr : it->second;
      });
      // Where the bare world's fighters are against the fight's (the replay steers by velocity).
      double apart = 0;
      int compared = 0;
      for (size_t i = 0; i < torsos.size(); ++i)
        if (const b2Body* copy = bare.w.torsos[i]) {  // gone with its fight body
          apart += (torsos[i]->GetPosition() - copy->GetPosition()).Length();
          ++compared;
        }
      if (compared) driftSum += apart / compared;
      contacts += world.GetContactCount() * ran;
      bare.contacts += bare.w.world->GetContactCount() * ran;
      bulletSum += bullets(world) * ran;
      bodySum += world.GetBodyCount() * ran;
      bareBodySum += bare.w.world->GetBodyCount() * ran;
    }
    steps = counter.steps;
    alive = 0;
    for (const std::string& name : arena.fighters) alive += Stats::aliveOn(e->find(name)) ? 1 : 0;
    state.SetIterationTime(wall);
  }
  if (steps != kSteps || bare.w.steps != kSteps) state.SkipWithError("not 3000 physics steps in 60 s");
  const double per = 1e6 / (steps > 0 ? steps : 1);
  auto& c = state.counters;
  c["fight_us_per_step"] = fightCpu * per;
  c["bare_us_per_step"] = bare.cpu * per;
  c["ratio"] = fightCpu / bare.cpu;
  c["fight_box2d_us_per_step"] = fightBox2dMs * 1e-3 * per;
  c["fight_toi_share"] = fightBox2dMs > 0 ? fightToiMs / fightBox2dMs : 0;
  c["bare_toi_share"] = bare.box2dMs > 0 ? bare.toiMs / bare.box2dMs : 0;
  c["bodies"] = size.bodies;
  c["bodies_mean"] = bodySum * per * 1e-6;
  c["bodies_bare_mean"] = bareBodySum * per * 1e-6;
  c["bullets_mean"] = bulletSum * per * 1e-6;
  c["dyn_bodies"] = size.dynamicBodies;
  c["contacts_mean"] = contacts * per * 1e-6;
  c["contacts_bare_mean"] = bare.contacts * per * 1e-6;
  c["fixtures"] = fixtureCount;
  c["toi_events_per_step"] = toiSum * per * 1e-6;
  c["toi_events_bare_per_step"] = bareToiSum * per * 1e-6;
  c["sweeps_per_step"] = sweepSum * per * 1e-6;
  c["sweeps_bare_per_step"] = bareSweepSum * per * 1e-6;
  c["put_backs_per_step"] = putBackSum * per * 1e-6;
  c["put_backs_bare_per_step"] = bare.w.putBacks * per * 1e-6;
  c["torso_apart_m"] = driftSum * per * 1e-6;
  c["alive_end"] = alive;
  g_fightUsPerStep[n].push_back(fightCpu * per);
  g_ratio[n].push_back(fightCpu / bare.cpu);
  g_pairs[n] = {fightPairs, barePairs};
}
BENCHMARK(BM_FightOfN)->Arg(5)->Arg(10)->Arg(20)->Arg(50)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--fight_seed=", 0) != 0) continue;
    g_seed = std::stoull(arg.substr(13));
    for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
    --argc;
    --i;
  }
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Medians over the repetitions; the budget is linear in fighters (x10 from 5 to 50) within x12.
  const double at5 = median(g_fightUsPerStep[5]);
  for (const auto& [n, v] : g_fightUsPerStep)
    std::printf("fight of %d: %.1f us per step (x%.2f the fight of 5), fight / bare %.2f\n", n, median(v),
                at5 > 0 ? median(v) / at5 : 0, median(g_ratio[n]));
  // Per step, fight / bare: contacts (of them touching), time-of-impact events.
  for (const auto& [n, tallies] : g_pairs) {
    const PairTally& f = tallies.first;
    const PairTally& b = tallies.second;
    std::printf("fight of %d, per step, fight / bare: contacts (touching), time-of-impact events\n", n);
    for (int k = 0; k < kPairKinds; ++k)
      std::printf("  %-18s %7.1f (%5.1f) / %7.1f (%5.1f)   %5.2f / %5.2f\n", kPairNames[k], f.contacts[k] / kSteps,
                  f.touching[k] / kSteps, b.contacts[k] / kSteps, b.touching[k] / kSteps, f.toi[k] / kSteps,
                  b.toi[k] / kSteps);
  }
  return 0;
}
