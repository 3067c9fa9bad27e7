// Continuous collision is switched on only for fast weapons, and no weapon ever passes through a
// fighter unseen: every weapon of the catalogue, thrown at a fighter's body at speeds about the
// switch, at the highest speed the fight gives a weapon and at twice it, free or credited to
// another fighter, touches it on every seeded swing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/physics/B2Math.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "fight/OnWeapon.h"
#include "fight/Stats.h"
#include "fight/WeaponMain.h"
#include "fight/fixtures/FightScene.h"

namespace rb::test {
namespace {

// On the weapon: whether one of its colliders has touched a part of the target fighter.
class TouchProbe : public Component {
  RB_COMPONENT(TouchProbe)
public:
  Handle<GameObject> target;
  bool touched = false;
  void onContactBegin(const Contact2D& c) override {
    if (c.otherObject && target && c.otherObject->root() == target.get()) touched = true;
  }
};
RB_REGISTER(TouchProbe) {}

std::vector<std::string> catalogueWeapons() {
  std::vector<std::string> names;
  for (const char* n :
       {"OakStaff", "IronSword", "WoodenClub", "Hatchet", "Pitchfork", "SpikedClub", "IronMace", "HuntingSpear",
        "Sledgehammer", "Sickle", "WoodcutterAxe", "BallAndChain", "Cleaver", "Pike", "WarPick", "SteelKatana",
        "Halberd", "MorningStar", "BattleAxe", "Trident", "Warhammer", "AmethystScythe", "VoidLance", "CrystalFlail",
        "ShadowGreatsword", "DragonBlade", "InfernoAxe", "SunMaul", "PhoenixSpear", "BloodScythe", "KingsTrident",
        "MeteorFlail", "GoldenKatana", "TitanClub", "KrakenAnchor", "SkeletonKey"})
    names.push_back(std::string("Weapon_") + n);
  return names;
}

// The fastest a weapon is sent in a fight: a computer fighter's throw, 20 per axis, diagonal
// (28.3 m/s); the body it hangs from is held to 18 per axis (25.5 m/s). Swings go a little faster.
constexpr float kTopSpeed = 30.0f;

class WeaponTunnel : public FightSceneTest {
protected:
  void loadWith(const std::string& weaponPrefab) {
    // OWNER stands far off: a weapon it threw is still its own for 2 seconds.
    load({{{"prefab", "Fighter"}, {"name", "TARGET"}, {"position", {0, 0}}},
          {{"prefab", "Fighter"}, {"name", "OWNER"}, {"position", {60, 0}}},
          {{"prefab", weaponPrefab}, {"name", "W"}, {"position", {0, 20}}},
          mainConfig({"TARGET/_BodyMain"})});
    // Kept free: picked up, it would hang from the fighter it is thrown at.
    if (auto* pickUp = on<OnWeapon>("W")) engine_.destroy(pickUp);
    frames(1);
    GameObject* target = find("TARGET");
    ASSERT_NE(target, nullptr);
    collectParts(target);
    // A weapon credited to OWNER hurts: the target must outlast every swing.
    if (auto* stats = target->getComponent<Stats>()) stats->maxHp = stats->hp = 1e9f;
    weapon_ = find("W");
    ASSERT_NE(weapon_, nullptr);
    probe_ = weapon_->addComponent<TouchProbe>();
    probe_->target = target;
  }
  void collectParts(GameObject* o) {
    if (auto* b = o->getComponent<RigidBody2D>()) {
      Part part{b, o->position(), o->rotation(), {}};
      // The middle of each of its shapes: a limb's centre of mass lies in the crook between its
      // capsule and its polygon, outside both.
      for (const b2Fixture* f = b->box2dBody()->GetFixtureList(); f; f = f->GetNext()) {
        b2MassData m;
        f->GetShape()->ComputeMass(&m, 1);
        part.centres.push_back(fromB2(b->box2dBody()->GetWorldPoint(m.center)));
      }
      parts_.push_back(part);
    }
    for (size_t i = 0; i < o->childCount(); ++i) collectParts(o->child(i));
  }
  // The fighter back in its pose and still, with the weapon out of the way. Put back twice with a
  // step between: in the first step after a put-back the hinges still push as hard as the last
  // swing left them (Box2D carries joint impulses from step to step), which moved an untouched
  // fighter up to half a metre off the point it was aimed at.
  void settleTarget() {
    resetTarget();
    weapon_->setPosition({0, 50, 0});
    auto* body = weapon_->getComponent<RigidBody2D>();
    body->setVelocity({});
    body->setAngularVelocity(0);
    frames(1);
    resetTarget();
  }
  void resetTarget() {
    for (Part& p : parts_) {
      p.body->gameObject()->setPosition(p.position);
      p.body->gameObject()->setRotation(p.rotation);
      p.body->setVelocity({});
      p.body->setAngularVelocity(0);
    }
  }
  // The weapon's centre of mass from 3 units away at `speed` toward a point near the middle of
  // a random shape of a random part, the weapon turned and spinning at random.
  // True when it touched the fighter within the steps it needs to get 2 units past the aim.
  // With `alone`, only the aimed part can be touched (the others' colliders are off for the
  // swing), so a weapon that passes through it is not caught by a part behind it.
  bool swing(Random& random, float speed, bool thrownByOwner, bool alone) {
    auto* weapon = weapon_->getComponent<WeaponMain>();
    weapon->lastPlayer.reset();  // a frame without an owner sets the release clock back to 2 s
    for (Part& p : parts_)
      for (Collider2D* c : p.body->gameObject()->getComponents<Collider2D>()) c->setEnabled(true);
    settleTarget();
    if (thrownByOwner) weapon->lastPlayer = find("OWNER/_BodyMain");
    const Part& aimed = parts_[static_cast<size_t>(random.range(0, static_cast<int>(parts_.size())))];
    if (alone)
      for (Part& p : parts_)
        if (&p != &aimed)
          for (Collider2D* c : p.body->gameObject()->getComponents<Collider2D>()) c->setEnabled(false);
    const Vec2 centre = aimed.centres[static_cast<size_t>(random.range(0, static_cast<int>(aimed.centres.size())))];
    const Vec2 aim = centre + Vec2{random.range(-0.05f, 0.05f), random.range(-0.05f, 0.05f)};
    const float angle = random.range(0.0f, 6.2831853f);
    const Vec2 dir{std::cos(angle), std::sin(angle)};
    const float turn = random.range(0.0f, 6.2831853f);
    auto* body = weapon_->getComponent<RigidBody2D>();
    const b2Vec2 local = body->box2dBody()->GetLocalCenter();
    const Vec2 centreOffset{std::cos(turn) * local.x - std::sin(turn) * local.y,
                            std::sin(turn) * local.x + std::cos(turn) * local.y};
    const Vec2 at = aim - dir * 3 - centreOffset;
    weapon_->setPosition({at.x, at.y, 0});
    weapon_->setEulerAngles({0, 0, turn * 57.29578f});
    body->setVelocity(dir * speed);
    body->setAngularVelocity(random.range(-720.0f, 720.0f));
    probe_->touched = false;
    const int steps = static_cast<int>(std::ceil(5.0f / (speed * 0.02f))) + 1;
    for (int i = 0; i < steps && !probe_->touched; ++i) frames(1);
    return probe_->touched;
  }

  struct Part {
    RigidBody2D* body;
    Vec3 position;
    Quat rotation;
    std::vector<Vec2> centres;  // the middle of each of its shapes in the pose
  };
  std::vector<Part> parts_;
  GameObject* weapon_ = nullptr;
  TouchProbe* probe_ = nullptr;
};

TEST_F(WeaponTunnel, EveryWeaponTouchesTheFighterOnEverySwingAtTopSpeedAndAboutTheSwitch) {
  struct Speed {
    float metresPerSecond;
    int swings;
    bool thrownByOwner;  // credited to another fighter, as a thrown weapon is
    bool alone;          // through the aimed part alone
  };
  // Below, at and above the switch (half a limb, 0.11, per 0.02 s step: 5.5 m/s), the top, and
  // twice the top: up to the top, Box2D's discrete collision alone catches these swings, but at
  // twice it, without the sweep, most weapons pass through a lone limb unseen.
  const Speed speeds[] = {{4.0f, 20, false, false},          {5.5f, 20, false, false},
                          {8.0f, 20, false, true},           {15.0f, 20, false, true},
                          {kTopSpeed, 200, false, false},    {2 * kTopSpeed, 200, false, true},
                          {2 * kTopSpeed, 200, true, true}};
  for (const std::string& name : catalogueWeapons()) {
    SCOPED_TRACE(name);
    parts_.clear();
    loadWith(name);
    if (HasFatalFailure()) return;
    Random random(7);
    for (const Speed& s : speeds) {
      int missed = 0;
      for (int i = 0; i < s.swings; ++i) missed += !swing(random, s.metresPerSecond, s.thrownByOwner, s.alone);
      EXPECT_EQ(missed, 0) << s.swings << " swings at " << s.metresPerSecond << " m/s"
                           << (s.alone ? " through one part alone" : "")
                           << (s.thrownByOwner ? ", thrown by another fighter" : "");
    }
  }
}

TEST_F(WeaponTunnel, OnlyAFastWeaponIsSwept) {
  loadWith("Weapon_IronSword");
  auto* body = weapon_->getComponent<RigidBody2D>();
  struct Case {
    const char* what;
    Vec2 velocity;
    float spin;  // degrees per second
    bool bullet;
  };
  const Case cases[] = {
      {"lying still", {0, 0}, 0, false},
      {"moved slowly", {3, 0}, 0, false},
      {"flying fast", {12, 0}, 0, true},
      {"spun fast on the spot", {0, 0}, 900, true},
      {"thrown at top speed", {kTopSpeed, 0}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    weapon_->setPosition({0, 20, 0});
    body->setVelocity(c.velocity);
    body->setAngularVelocity(c.spin);
    frames(1);
    body->setVelocity(c.velocity);
    body->setAngularVelocity(c.spin);
    frames(1);
    EXPECT_EQ(body->box2dBody()->IsBullet(), c.bullet);
  }
}

}  // namespace
}  // namespace rb::test
