/*
 * Answers point, ray and circle queries by asking each running world in turn and merging the
 * results. Without an engine, or with no world yet, the answers are empty, a null collider or a
 * default hit.
 */
#include "engine/physics/Physics2D.h"

#include "engine/core/Engine.h"

namespace rb {
namespace {

// The worlds that exist now; none is made for asking.
std::vector<PhysicsWorld*> runningWorlds() {
  std::vector<PhysicsWorld*> out;
  if (!hasEngine()) return out;
  for (Scene* s : {&engine().activeScene(), &engine().persistentScene()})
    if (PhysicsWorld* w = s->findExtension<PhysicsWorld>()) out.push_back(w);
  return out;
}

}  // namespace

std::vector<Collider2D*> Physics2D::overlapPointAll(Vec2 point, uint32_t layerMask) {
  std::vector<Collider2D*> all;
  for (PhysicsWorld* w : runningWorlds()) {
    const std::vector<Collider2D*> found = w->overlapPointAll(point, layerMask);
    all.insert(all.end(), found.begin(), found.end());
  }
  // Each world's results are appended as a block, so the joined list has to be sorted again to be
  // in order across worlds; overlapPoint() relies on this when it takes the front.
  PhysicsWorld::sortNearestFirst(all);
  return all;
}

Collider2D* Physics2D::overlapPoint(Vec2 point, uint32_t layerMask) {
  const std::vector<Collider2D*> all = overlapPointAll(point, layerMask);
  return all.empty() ? nullptr : all.front();
}

RaycastHit2D Physics2D::raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
  RaycastHit2D best;
  for (PhysicsWorld* w : runningWorlds()) {
    const RaycastHit2D hit = w->raycast(origin, direction, distance, layerMask);
    // Hits at 4 in the active scene and 2.5 in the persistent one give 2.5. On a tie the active
    // scene's hit stays, as it is asked first.
    if (hit && (!best || hit.distance < best.distance)) best = hit;
  }
  return best;
}

std::vector<Collider2D*> Physics2D::overlapCircle(Vec2 centre, float radius, uint32_t layerMask) {
  std::vector<Collider2D*> all;
  for (PhysicsWorld* w : runningWorlds()) {
    const std::vector<Collider2D*> found = w->overlapCircle(centre, radius, layerMask);
    all.insert(all.end(), found.begin(), found.end());
  }
  PhysicsWorld::sortNearestFirst(all);
  return all;
}

}  // namespace rb
