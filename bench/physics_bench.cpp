// An arena of N ragdolls (9 parts on 8 hinges, a weapon on a distance joint, the torso steered
// by setting its velocity every step) stepped two ways in the same run: through the engine
// (components and PhysicsWorld, one engine().runFrame(0.02f) = one physics step) and as the
// same world built directly on Box2D (a negative group index per ragdoll). Counters report
// ns per step both ways (thread CPU time) and their ratio.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody2D.h"

namespace {

using namespace rb;

// Picks the collider in the engine arena and the fixtures in the bare one.
enum class Shape { Box, Circle, Capsule };

// One body of the ragdoll. Both arenas are built from the same rows, so a change here alters both
// worlds alike and keeps the comparison fair.
struct Part {
  const char* name;
  const char* group;  // "" for a child of the root
  Vec2 at;            // from the fighter's feet
  Shape shape;
  Vec2 size;          // box / capsule size; circle: x is the radius
  bool vertical;      // capsule direction
  float mass;
  // Must be the index of an earlier row: both builders look the parent up among the bodies made so
  // far.
  int parent;         // hinge to this part; -1 for none
  Vec2 anchor;        // on the part, in its own plane
};

// The order matters. Row 0 is the torso, which is the part that gets steered, and each hinge
// points back to a lower index: the left lower arm (3) hangs on row 2, the legs on row 6. Anchors
// meet the parent, for example the left upper arm's at x = -0.5 + 0.25 = -0.25, the torso's left
// edge.
const Part kParts[] = {
    {"_BodyMain", "", {0, 1.5f}, Shape::Box, {0.5f, 1.0f}, true, 3, -1, {}},
    {"Head", "HEAD", {0, 2.3f}, Shape::Circle, {0.25f, 0}, true, 1, 0, {0, -0.25f}},
    {"UpperArmL", "HAND", {-0.5f, 1.85f}, Shape::Capsule, {0.5f, 0.16f}, false, 0.5f, 0, {0.25f, 0}},
    {"LowerArmL", "HAND", {-1.0f, 1.85f}, Shape::Capsule, {0.5f, 0.14f}, false, 0.4f, 2, {0.25f, 0}},
    {"UpperArmR", "HAND", {0.5f, 1.85f}, Shape::Capsule, {0.5f, 0.16f}, false, 0.5f, 0, {-0.25f, 0}},
    {"LowerArmR", "HAND", {1.0f, 1.85f}, Shape::Capsule, {0.5f, 0.14f}, false, 0.4f, 4, {-0.25f, 0}},
    {"Pelvis", "FOOT", {0, 0.85f}, Shape::Box, {0.4f, 0.3f}, true, 1.5f, 0, {0, 0.15f}},
    {"LegL", "FOOT", {-0.12f, 0.4f}, Shape::Capsule, {0.18f, 0.8f}, true, 1, 6, {0, 0.4f}},
    {"LegR", "FOOT", {0.12f, 0.4f}, Shape::Capsule, {0.18f, 0.8f}, true, 1, 6, {0, 0.4f}},
};
constexpr int kPartCount = sizeof(kParts) / sizeof(kParts[0]);
// An index into kParts, so it has to follow if rows are added or moved.
constexpr int kHand = 5;  // the weapon hangs from the right lower arm
const Vec2 kWeaponAt{1.4f, 1.85f};
const Vec2 kWeaponSize{0.1f, 1.0f};
const Vec2 kWeaponAnchor{0, 0.5f};
const Vec2 kHandAnchor{0.25f, 0};
// At the start the two anchors, (1.25, 1.85) on the arm and (1.4, 2.35) on the weapon, are about
// 0.52 apart, so the joint first pulls them together.
constexpr float kRope = 0.3f;
constexpr float kLimit = 60;  // degrees either way
constexpr float kSpacing = 2.5f;

// Grows with the fighters but not below 20: 5 need only 16.5 and get 20, 10 get 29, 50 get 129.
float arenaWidth(int n) { return std::max(20.0f, n * kSpacing + 4); }

// Depends on nothing but the fighter and the step number, so both worlds receive the same
// velocities. The fighter index shifts the phase, which keeps the ragdolls from moving in unison.
Vec2 steering(int fighter, int step) {
  const float t = step * 0.02f;
  return {2.0f * std::sin(1.3f * t + fighter), 0.5f * std::cos(0.9f * t + fighter)};
}

// ---------------------------------------------------------------- through the engine

class Steer : public Component {
  RB_COMPONENT(Steer)
public:
  int fighter = 0;
  // Finds the body on the first step and keeps the pointer. The step number is used before it is
  // raised, so the first call steers with step 0, as stepBare does.
  void fixedUpdate() override {
    if (!body_) body_ = gameObject()->getComponent<RigidBody2D>();
    body_->setVelocity(steering(fighter, steps_++));
  }
  // Lets the benchmark check how many physics steps the engine really ran.
  int steps() const { return steps_; }

private:
  RigidBody2D* body_ = nullptr;
  int steps_ = 0;
};
RB_REGISTER(Steer) {}

// Returns the first fighter's Steer, or null when n is 0. The walls get a collider and no
// RigidBody2D.
Steer* buildEngineArena(Engine& e, int n) {
  const float w = arenaWidth(n);
  GameObject* arena = e.createObject("Arena");
  auto wall = [&](const char* name, Vec2 at, Vec2 size) {
    GameObject* o = e.createObject(name, arena);
    o->setPosition(Vec3(at));
    o->addComponent<BoxCollider2D>()->size = size;
  };
  // Centred half a unit down with a height of 1, so its top lies at y = 0, where the feet are.
  wall("Floor", {0, -0.5f}, {w, 1});
  wall("WallL", {-w / 2, 5}, {1, 10});
  wall("WallR", {w / 2, 5}, {1, 10});
  Steer* first = nullptr;
  for (int i = 0; i < n; ++i) {
    // With one fighter the width is 20 and the origin x is -8. The bare arena uses the same
    // formula, and the two must stay equal.
    const Vec2 origin{-w / 2 + 2 + i * kSpacing, 0};
    GameObject* root = e.createObject("Fighter" + std::to_string(i));
    GameObject* groups[3] = {e.createObject("HEAD", root), e.createObject("HAND", root), e.createObject("FOOT", root)};
    RigidBody2D* bodies[kPartCount];
    for (int p = 0; p < kPartCount; ++p) {
      const Part& part = kParts[p];
      // The torso's empty group name matches none of the three groups, so it stays directly under
      // the root.
      GameObject* parent = root;
      for (GameObject* g : groups)
        if (g->name == part.group) parent = g;
      GameObject* o = e.createObject(part.name, parent);
      o->setPosition(Vec3(origin + part.at));
      RigidBody2D* b = o->addComponent<RigidBody2D>();
      b->mass = part.mass;
      // The counterpart of the negative group index in the bare arena. The weapon does not set it,
      // just as its bare twin has group 0.
      b->ignoreOwnRoot = true;
      if (part.shape == Shape::Box) {
        o->addComponent<BoxCollider2D>()->size = part.size;
      } else if (part.shape == Shape::Circle) {
        o->addComponent<CircleCollider2D>()->radius = part.size.x;
      } else {
        auto* c = o->addComponent<CapsuleCollider2D>();
        c->size = part.size;
        c->direction = part.vertical ? CapsuleDirection::Vertical : CapsuleDirection::Horizontal;
      }
      if (part.parent >= 0) {
        auto* h = o->addComponent<HingeJoint2D>();
        h->connectedBody = bodies[part.parent];
        h->anchor = part.anchor;
        h->useLimits = true;
        // In degrees here, while the bare joint takes radians.
        h->lowerAngle = -kLimit;
        h->upperAngle = kLimit;
      }
      bodies[p] = b;
      if (p == 0) {
        Steer* s = o->addComponent<Steer>();
        s->fighter = i;
        if (!first) first = s;
      }
    }
    GameObject* weapon = e.createObject("Weapon" + std::to_string(i));
    weapon->setPosition(Vec3(origin + kWeaponAt));
    RigidBody2D* wb = weapon->addComponent<RigidBody2D>();
    wb->bullet = true;
    weapon->addComponent<BoxCollider2D>()->size = kWeaponSize;
    auto* rope = weapon->addComponent<DistanceJoint2D>();
    rope->connectedBody = bodies[kHand];
    rope->anchor = kWeaponAnchor;
    // Turned off so that the anchor given on the next line is the one used.
    rope->autoConnectedAnchor = false;
    rope->connectedAnchor = kHandAnchor;
    rope->distance = kRope;
  }
  return first;
}

// ---------------------------------------------------------------- bare Box2D

void setMass(b2Body* b, float mass) {
  // Call this after the last fixture is attached: Box2D recomputes the mass whenever a fixture
  // with density is added, which would undo the value set here. The fixtures must give a mass
  // above zero, as it is the divisor below.
  b2MassData md;
  b->ResetMassData();
  b->GetMassData(&md);
  // Scales the inertia with the mass, before the old mass is overwritten. The torso box of 0.5 by
  // 1 has mass 0.5 at density 1, so a target of 3 multiplies its inertia by 6.
  md.I *= mass / md.mass;
  md.mass = mass;
  b->SetMassData(&md);
}

// SetAsBox takes half sizes. The shape and definition can live on the stack because CreateFixture
// copies them. Density 1 only gives setMass something to scale.
b2Fixture* addBox(b2Body* b, Vec2 size, Vec2 centre, int16 group) {
  b2PolygonShape s;
  s.SetAsBox(size.x / 2, size.y / 2, {centre.x, centre.y}, 0);
  b2FixtureDef d;
  d.shape = &s;
  d.density = 1;
  d.friction = 0.4f;
  d.filter.groupIndex = group;
  return b->CreateFixture(&d);
}

void addCircle(b2Body* b, float r, Vec2 centre, int16 group) {
  b2CircleShape s;
  s.m_radius = r;
  s.m_p = {centre.x, centre.y};
  b2FixtureDef d;
  d.shape = &s;
  d.density = 1;
  d.friction = 0.4f;
  d.filter.groupIndex = group;
  b->CreateFixture(&d);
}

// The world owns the bodies, and torsos merely points into it, in fighter order, so the index is
// also the fighter number for steering.
struct BareArena {
  std::unique_ptr<b2World> world;
  std::vector<b2Body*> torsos;
  int steps = 0;
};

void buildBareArena(BareArena& a, int n) {
  a.world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
  const float w = arenaWidth(n);
  auto wall = [&](Vec2 at, Vec2 size) {
    b2BodyDef d;
    d.position = {at.x, at.y};
    // A b2BodyDef is static unless told otherwise, which is what the walls rely on.
    addBox(a.world->CreateBody(&d), size, {0, 0}, 0);
  };
  wall({0, -0.5f}, {w, 1});
  wall({-w / 2, 5}, {1, 10});
  wall({w / 2, 5}, {1, 10});
  for (int i = 0; i < n; ++i) {
    const Vec2 origin{-w / 2 + 2 + i * kSpacing, 0};
    // Fixtures sharing a negative index never collide, so each ragdoll ignores its own parts but
    // hits the others. The 1 is added because 0 means no group.
    const int16 group = static_cast<int16>(-(i + 1));
    b2Body* bodies[kPartCount];
    for (int p = 0; p < kPartCount; ++p) {
      const Part& part = kParts[p];
      b2BodyDef d;
      d.type = b2_dynamicBody;
      d.position = {origin.x + part.at.x, origin.y + part.at.y};
      // Box2D's own default is zero.
      d.angularDamping = 0.05f;
      b2Body* b = a.world->CreateBody(&d);
      if (part.shape == Shape::Box) {
        addBox(b, part.size, {0, 0}, group);
      } else if (part.shape == Shape::Circle) {
        addCircle(b, part.size.x, {0, 0}, group);
      } else {
        // A capsule is two circles and a box between them. For a leg of 0.18 by 0.8, width is 0.18
        // and half is 0.4 - 0.09 = 0.31, so the circles sit at 0.31 either way and the box is 0.62
        // long. The three overlap, but setMass corrects the total mass.
        const float width = part.vertical ? part.size.x : part.size.y;
        const float half = (part.vertical ? part.size.y : part.size.x) / 2 - width / 2;
        const Vec2 axis = part.vertical ? Vec2{0, 1} : Vec2{1, 0};
        addCircle(b, width / 2, axis * half, group);
        addCircle(b, width / 2, axis * -half, group);
        addBox(b, part.vertical ? Vec2{width, 2 * half} : Vec2{2 * half, width}, {0, 0}, group);
      }
      setMass(b, part.mass);
      if (part.parent >= 0) {
        b2Body* other = bodies[part.parent];
        // Takes the part's anchor to the world and back into the parent, so the joint starts
        // without a gap. The left upper arm's pin lands at (-0.25, 0.35) on the torso.
        const b2Vec2 pin = b->GetWorldPoint({part.anchor.x, part.anchor.y});
        b2RevoluteJointDef j;
        j.bodyA = other;
        j.bodyB = b;
        j.localAnchorA = other->GetLocalPoint(pin);
        j.localAnchorB = {part.anchor.x, part.anchor.y};
        // The bodies are created unrotated, so the limits count from the build pose.
        j.referenceAngle = 0;
        j.enableLimit = true;
        j.lowerAngle = -kLimit * kDegToRad;
        j.upperAngle = kLimit * kDegToRad;
        a.world->CreateJoint(&j);
      }
      bodies[p] = b;
    }
    a.torsos.push_back(bodies[0]);
    b2BodyDef d;
    d.type = b2_dynamicBody;
    d.position = {origin.x + kWeaponAt.x, origin.y + kWeaponAt.y};
    d.angularDamping = 0.05f;
    d.bullet = true;
    b2Body* weapon = a.world->CreateBody(&d);
    // Group 0 lets the weapon hit its own fighter too, except the lower arm it is joined to, since
    // joined bodies do not collide by default.
    addBox(weapon, kWeaponSize, {0, 0}, 0);
    setMass(weapon, 1);
    b2DistanceJointDef r;
    r.bodyA = bodies[kHand];
    r.bodyB = weapon;
    r.localAnchorA = {kHandAnchor.x, kHandAnchor.y};
    r.localAnchorB = {kWeaponAnchor.x, kWeaponAnchor.y};
    // Equal minimum and maximum make the joint a rigid rod. With the default range and no
    // stiffness it would not hold the distance.
    r.length = r.minLength = r.maxLength = kRope;
    a.world->CreateJoint(&r);
  }
}

// Sets the velocities before the step, which uses 8 velocity and 3 position iterations.
void stepBare(BareArena& a) {
  for (size_t i = 0; i < a.torsos.size(); ++i) {
    const Vec2 v = steering(static_cast<int>(i), a.steps);
    a.torsos[i]->SetLinearVelocity({v.x, v.y});
  }
  ++a.steps;
  a.world->Step(0.02f, 8, 3);
}

// ---------------------------------------------------------------- the benchmark

void BM_RagdollArena(benchmark::State& state) {
  setLogEcho(false);
  const int n = static_cast<int>(state.range(0));
  Engine e(EngineConfig{"", 1});
  Steer* probe = buildEngineArena(e, n);
  BareArena bare;
  buildBareArena(bare, n);
  e.runFrame(0.02f);  // starts, first step
  stepBare(bare);
  // Read after the untimed first step, so only steps from the loop are counted.
  const int stepsBefore = probe->steps();
  // Thread CPU time: a shared, busy machine preempts us, and wall time would charge that to
  // whichever of the two happened to be running.
  auto cpuNs = [] {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
  };
  double engineNs = 0;
  double bareNs = 0;
  for (auto _ : state) {
    const double t0 = cpuNs();
    e.runFrame(0.02f);
    const double t1 = cpuNs();
    stepBare(bare);
    // Reading t1 once serves as the end of one side and the start of the other.
    const double t2 = cpuNs();
    engineNs += t1 - t0;
    bareNs += t2 - t1;
  }
  const double steps = static_cast<double>(state.iterations());
  // If a frame ran no step, or two, the time per step would be wrong, so the result is marked as
  // an error.
  if (probe->steps() - stepsBefore != static_cast<int>(steps)) state.SkipWithError("not one physics step per frame");
  state.counters["engine_ns_per_step"] = engineNs / steps;
  state.counters["box2d_ns_per_step"] = bareNs / steps;
  // Both totals cover the same number of steps, so this equals the ratio of the averages. Above 1,
  // the engine costs more than bare Box2D.
  state.counters["ratio"] = engineNs / bareNs;
  // Counted in the engine's world. The bare one holds 3 walls and 10 bodies per fighter, 53 for
  // five.
  state.counters["bodies"] = PhysicsWorld::of(e.activeScene()).box2d().GetBodyCount();
}
BENCHMARK(BM_RagdollArena)->Arg(1)->Arg(5)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
