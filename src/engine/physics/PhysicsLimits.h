#pragma once
// What the physics fields and operations accept. Box2D asserts (and aborts the game) on shapes
// of astronomical size or on speeds whose square overflows, so every number headed for it is
// held to a world a few kilometres across: far beyond any arena, far inside float precision.
#include "engine/core/Reflection.h"

namespace rb::physics_limits {

constexpr float kWorld = 10000;  // metres: sizes, offsets, anchors, distances, corners

constexpr FieldRange kSize{0, kWorld, true};
constexpr FieldRange kPlace{-kWorld, kWorld};
constexpr FieldRange kLength{0, kWorld};
constexpr FieldRange kMaterial{0, 10000};          // friction, bounciness, density, drags
constexpr FieldRange kMass{0, 1e6f, true};         // kilograms
constexpr FieldRange kGravityScale{-1000, 1000};
constexpr FieldRange kSpeed{-10000, 10000};        // metres per second
constexpr FieldRange kSpin{-1e6f, 1e6f};           // degrees per second
constexpr FieldRange kAngle{-36000, 36000};        // degrees
constexpr FieldRange kPush{-1e7f, 1e7f};           // newtons, newton-seconds

}  // namespace rb::physics_limits
