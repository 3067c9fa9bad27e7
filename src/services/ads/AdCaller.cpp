#include "services/ads/AdCaller.h"

#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(AdCaller) {}

// No ad network is set up yet, so no interstitial is ever ready: nothing is shown or reported.
void AdCaller::onEnable() {}
void AdCaller::callads() {}
void AdCaller::pausecallads() {}

}  // namespace rb
