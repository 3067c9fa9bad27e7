#pragma once
// Collects contact begins while the world steps (nothing of the game may run then) and counts
// touching fixture pairs per collider pair, so a collider made of several fixtures begins
// once and begins again only after every pair has separated.
#include <unordered_map>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace rb {

class Collider2D;
struct PhysicsSettings;

struct ContactBegin {
  Handle<Collider2D> a;
  Handle<Collider2D> b;
  Vec2 relativeVelocity;  // b's body velocity minus a's, when they first touched
  std::vector<Vec2> points;
  bool trigger = false;
};

class ContactTracker : public b2ContactListener, public b2ContactFilter {
public:
  explicit ContactTracker(const PhysicsSettings& settings) : settings_(settings) {}

  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

  // The begins since the last call, in the order they happened.
  std::vector<ContactBegin> takeBegins();
  // Touching collider pairs, for tests and the driver.
  size_t touchingPairs() const { return touching_.size(); }

private:
  struct PairKey {
    const Collider2D* a;
    const Collider2D* b;
    bool operator==(const PairKey&) const = default;
  };
  struct PairHash {
    size_t operator()(const PairKey& k) const {
      return std::hash<const void*>()(k.a) * 31 + std::hash<const void*>()(k.b);
    }
  };
  static PairKey keyOf(const Collider2D* a, const Collider2D* b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }

  const PhysicsSettings& settings_;
  std::unordered_map<PairKey, int, PairHash> touching_;
  std::vector<ContactBegin> begins_;
};

}  // namespace rb
