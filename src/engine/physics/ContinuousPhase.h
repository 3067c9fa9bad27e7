#pragma once
// Keeps fast bodies from passing through others between two physics steps. Box2D 2.4's own
// continuous phase walks every contact of the world again after each time of impact it
// resolves, so its cost grows with the square of the bodies (a crowd of fifty fighters spent a
// quarter of its step in that walk alone). This phase sweeps each fast body once a step, only
// against the bodies it is already paired with, and puts it back where it first touched one;
// the next step's contact then stops it. Its cost is linear in the bodies.
//
// Who is swept against what, as in Box2D: a bullet against everything it is paired with; any
// other moving body against static and kinematic bodies only, and only when it moved more than
// half its thinnest shape in the step (a slower one cannot get through anything).
#include <vector>

#include <box2d/box2d.h>

namespace rb {

class ContinuousPhase {
public:
  // Switches Box2D's own phase off for the world.
  explicit ContinuousPhase(b2World& world);

  void beforeStep();  // remembers where every body starts the step
  void afterStep();   // sweeps, and puts back what went into something

  // Of the last step: time-of-impact sweeps made, bodies put back.
  int sweeps() const { return sweeps_; }
  int putBacks() const { return putBacks_; }

private:
  struct Start {
    const b2Body* body = nullptr;  // null: a free slot
    b2Vec2 centre;
    float angle = 0;
  };
  const Start* startOf(const b2Body& b) const;
  b2Sweep sweepOf(const b2Body& b) const;
  void sweep(b2Body& b, bool bullet);

  b2World& world_;
  // Open addressing by body, at most half full: a look-up costs the same in a crowd of fifty
  // fighters as in a duel.
  std::vector<Start> starts_;
  size_t mask_ = 0;
  int sweeps_ = 0;
  int putBacks_ = 0;
};

}  // namespace rb
