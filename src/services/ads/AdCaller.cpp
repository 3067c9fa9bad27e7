/*
 * Shows an interstitial from whichever network has one ready, asking the first network before the
 * second. onEnable and callads share showInterstitial; only onEnable uses the returned network
 * name, for its analytics event.
 */
#include "services/ads/AdCaller.h"

#include "engine/core/Reflection.h"
#include "services/ads/AdNetworks.h"
#include "services/ads/AdsIds.h"
#include "services/ads/AdsInitialization.h"
#include "services/analytics/Analytics.h"
#include "services/device/Connectivity.h"

namespace rb {

RB_REGISTER(AdCaller) {}

namespace {

// The network that showed an interstitial, or null when neither had one.
const char* showInterstitial() {
  // Null covers ads switched off, no connection and no ad ready alike, so onEnable reports nothing
  // in these cases.
  if (AdsIds::noAds() || !connectivity::online()) return nullptr;
  if (AdsInitialization* first = AdsInitialization::get(); first && first->HasInterstialAvaible()) {
    first->ShowInterstialAd();
    return ads::kFirstName;
  }
  if (ads::second().isLoaded(AdKind::Interstitial)) {
    ads::second().show(AdKind::Interstitial);
    return ads::kSecondName;
  }
  return nullptr;
}

}  // namespace

void AdCaller::onEnable() {
  const char* network = showInterstitial();
  if (!network) return;
  if (Analytics* a = Analytics::instance()) a->ReportEvent("Ads", "Interstitial", network);
}

void AdCaller::callads() { showInterstitial(); }

// Asks the first network alone, with no fallback to the second and no connectivity test of its
// own.
void AdCaller::pausecallads() {
  if (AdsIds::noAds()) return;
  if (AdsInitialization* first = AdsInitialization::get(); first && first->HasInterstialAvaible())
    first->ShowInterstialAd();
}

}  // namespace rb
