/*
 * Registers rateIt with no fields, so only its presence counts.
 */
#include "services/device/rateIt.h"

#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(rateIt) {}

}  // namespace rb
