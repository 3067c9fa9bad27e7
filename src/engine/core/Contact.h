#pragma once
// What a component hears when one of its object's colliders starts touching another.
#include <vector>

#include "engine/core/Math.h"

namespace rb {

class Collider2D;
class GameObject;

struct Contact2D {
  Collider2D* collider = nullptr;       // our collider
  Collider2D* otherCollider = nullptr;  // theirs
  GameObject* otherObject = nullptr;    // the other collider's object
  Vec2 relativeVelocity;                // other body's velocity minus ours at first touch
  std::vector<Vec2> points;             // world contact points
};

}  // namespace rb
