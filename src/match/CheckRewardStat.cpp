/*
 * Sets the local position to (0, 9999, 0) once, so the offset counts from the parent.
 */
#include "match/CheckRewardStat.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(CheckRewardStat) {}

void CheckRewardStat::start() { gameObject()->setLocalPosition({0, 9999, 0}); }

}  // namespace rb
