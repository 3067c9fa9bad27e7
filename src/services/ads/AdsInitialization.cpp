/*
 * Asks the first ad network for banner, interstitial and rewarded ads and keeps the current ad of
 * each kind in static fields shared by all instances. start makes the first requests; the Has
 * methods request again when nothing is loaded, and the full-screen Show methods display the ad
 * and then request its successor. Events come back through handler sets that write log lines, and
 * the rewarded set also tells WatchVideo about the reward and the close.
 */
#include "services/ads/AdsInitialization.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/platform/Platform.h"
#include "services/ads/AdNetworks.h"
#include "services/ads/AdsIds.h"
#include "services/ads/WatchVideo.h"

namespace rb {

FirstNetworkAd AdsInitialization::bannerView;
FirstNetworkAd AdsInitialization::interstitial;
FirstNetworkAd AdsInitialization::rewardBasedVideo;
Handle<AdsInitialization> AdsInitialization::_instance;

RB_REGISTER(AdsInitialization) {
  t.op("RequestRewardBasedVideo", &AdsInitialization::RequestRewardBasedVideo)
      .op("RequestInterstitial", &AdsInitialization::RequestInterstitial)
      .op("RequestBanner", &AdsInitialization::RequestBanner)
      .op("HasInterstialAvaible", &AdsInitialization::HasInterstialAvaible)
      .op("ShowInterstialAd", &AdsInitialization::ShowInterstialAd)
      .op("HasRewardedAvaiable", &AdsInitialization::HasRewardedAvaiable)
      .op("ShowRewardedAds", &AdsInitialization::ShowRewardedAds)
      .op("DestoryBanner", &AdsInitialization::DestoryBanner)
      .op("HideBanner", &AdsInitialization::HideBanner)
      .op("ShowBanner", &AdsInitialization::ShowBanner);
}

namespace {

// Banner and interstitial handlers share their lines.
AdEvents bannerAndInterstitialHandlers() {
  AdEvents e;
  e.loaded = [] { logLine("HandleAdLoaded event received"); };
  e.failedToLoad = [](const std::string& message) {
    logLine("HandleFailedToReceiveAd event received with message: " + message);
  };
  e.opened = [] { logLine("HandleAdOpened event received"); };
  e.closed = [] { logLine("HandleAdClosed event received"); };
  e.leftApplication = [] { logLine("HandleAdLeavingApplication event received"); };
  return e;
}

AdEvents rewardedHandlers() {
  AdEvents e;
  e.loaded = [] { logLine("HandleRewardBasedVideoLoaded event received"); };
  e.failedToLoad = [](const std::string& message) {
    logLine("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
  };
  e.opened = [] { logLine("HandleRewardBasedVideoOpened event received"); };
  e.started = [] { logLine("HandleRewardBasedVideoStarted event received"); };
  // With a house network this comes before closed, so WatchVideo hears of the reward before it
  // hears that the video ended.
  e.rewarded = [] {
    logLine("HandleRewardBasedVideoRewarded event received for ");
    WatchVideo::firstNetworkRewarded();
  };
  e.closed = [] {
    WatchVideo::firstNetworkClosed();
    logLine("HandleRewardBasedVideoClosed event received");
  };
  e.leftApplication = [] { logLine("HandleRewardBasedVideoLeftApplication event received"); };
  return e;
}

}  // namespace

void AdsInitialization::start() {
  if (!AdsIds::noAds()) {
    RequestRewardBasedVideo();
    RequestInterstitial();
    RequestBanner();
  }
  // Set with or without ads, so get() finds the component on either kind of device.
  _instance = this;
}

std::string AdsInitialization::unitId(AdKind kind) {
  if (const AdsIds* ids = AdsIds::get()) {
    switch (kind) {
      case AdKind::Banner: return ids->bannerUnitId;
      case AdKind::Interstitial: return ids->interstitialUnitId;
      case AdKind::Rewarded: return ids->rewardedUnitId;
    }
  }
  // Without the ad configuration object the settings still name the units.
  static const char* keys[] = {"ads.unit.banner", "ads.unit.interstitial", "ads.unit.rewarded"};
  // The cast kind is the index, so keys must stay in the order of AdKind.
  return platform().settings.getString(keys[static_cast<int>(kind)]);
}

void AdsInitialization::RequestRewardBasedVideo() {
  AdNetwork& net = ads::first();
  // Handlers go on once per network: later requests only refresh the unit id and load. After
  // forget() or a change of network object this test holds again and they are attached anew.
  if (!rewardBasedVideo || rewardBasedVideo.network != &net) {
    rewardBasedVideo = FirstNetworkAd{&net, AdKind::Rewarded, {}};
    net.setEvents(AdKind::Rewarded, rewardedHandlers());
  }
  rewardBasedVideo.unitId = unitId(AdKind::Rewarded);
  net.load(AdKind::Rewarded, rewardBasedVideo.unitId);
}

void AdsInitialization::RequestInterstitial() {
  AdNetwork& net = ads::first();
  interstitial = FirstNetworkAd{&net, AdKind::Interstitial, unitId(AdKind::Interstitial)};
  net.setEvents(AdKind::Interstitial, bannerAndInterstitialHandlers());
  net.load(AdKind::Interstitial, interstitial.unitId);
}

void AdsInitialization::RequestBanner() {
  AdNetwork& net = ads::first();
  bannerView = FirstNetworkAd{&net, AdKind::Banner, unitId(AdKind::Banner)};
  if (const AdsIds* ids = AdsIds::get()) net.setBannerPosition(ids->bannerPosition());
  net.setEvents(AdKind::Banner, bannerAndInterstitialHandlers());
  net.load(AdKind::Banner, bannerView.unitId);
  // Comes straight after load, before the ad has arrived; a house network notes the wish and puts
  // the banner up when the load is answered.
  net.show(AdKind::Banner);
}

bool AdsInitialization::HasInterstialAvaible() {
  // The request also sets the network pointer, so the next line is valid on a first call. A house
  // network answers loads in a later tick, so a miss here returns false and the caller has to ask
  // again later.
  if (!interstitial || !interstitial.network->isLoaded(AdKind::Interstitial)) RequestInterstitial();
  return interstitial.network->isLoaded(AdKind::Interstitial);
}

void AdsInitialization::ShowInterstialAd() {
  // The show must precede the request: a house network's load puts the slot back to loading, and a
  // show after it would find nothing loaded.
  if (interstitial) interstitial.network->show(AdKind::Interstitial);
  RequestInterstitial();
}

bool AdsInitialization::HasRewardedAvaiable() {
  if (!rewardBasedVideo || !rewardBasedVideo.network->isLoaded(AdKind::Rewarded)) RequestRewardBasedVideo();
  return rewardBasedVideo.network->isLoaded(AdKind::Rewarded);
}

void AdsInitialization::ShowRewardedAds() {
  if (rewardBasedVideo) rewardBasedVideo.network->show(AdKind::Rewarded);
  RequestRewardBasedVideo();
}

// bannerView stays set, but a house network drops the loaded ad, so ShowBanner alone brings
// nothing back; RequestBanner is needed.
void AdsInitialization::DestoryBanner() {
  if (bannerView) bannerView.network->destroy(AdKind::Banner);
}

void AdsInitialization::HideBanner() {
  if (bannerView) bannerView.network->hide(AdKind::Banner);
}

void AdsInitialization::ShowBanner() {
  if (bannerView) bannerView.network->show(AdKind::Banner);
}

void AdsInitialization::forget() {
  bannerView = {};
  interstitial = {};
  rewardBasedVideo = {};
}

}  // namespace rb
