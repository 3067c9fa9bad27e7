#pragma once
// Queries over the running scenes' physics: the active scene's world and the persistent one's.
// The same rules as PhysicsWorld's queries (triggers included, nearest the camera first).
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace rb {

class Physics2D {
public:
  static Collider2D* overlapPoint(Vec2 point, uint32_t layerMask = PhysicsSettings::kAllLayers);
  static std::vector<Collider2D*> overlapPointAll(Vec2 point, uint32_t layerMask = PhysicsSettings::kAllLayers);
  static RaycastHit2D raycast(Vec2 origin, Vec2 direction, float distance,
                              uint32_t layerMask = PhysicsSettings::kAllLayers);
  static std::vector<Collider2D*> overlapCircle(Vec2 centre, float radius,
                                                uint32_t layerMask = PhysicsSettings::kAllLayers);
};

}  // namespace rb
