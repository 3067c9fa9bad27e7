/*
 * Registers the empty DoScript so that it can be called by name.
 */
#include "match/rewardRevive.h"

#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(rewardRevive) { t.op("DoScript", &rewardRevive::DoScript); }

}  // namespace rb
