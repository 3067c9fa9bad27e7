#pragma once
// The first ad network's requests: on a device with ads it loads a rewarded video and an
// interstitial and puts up the banner before the first frame; after every show it loads the
// next ad of that kind at once. Its event handlers write the log lines below and hand the
// rewarded video's reward and close on to WatchVideo.
#include <string>

#include "engine/core/Component.h"
#include "services/ads/AdNetwork.h"

namespace rb {

// One ad of the first network as the game holds it: which network and unit it came from.
struct FirstNetworkAd {
  AdNetwork* network = nullptr;
  AdKind kind = AdKind::Interstitial;
  std::string unitId;
  explicit operator bool() const { return network != nullptr; }
};

class AdsInitialization : public Component {
  RB_COMPONENT(AdsInitialization)
public:
  static FirstNetworkAd bannerView;
  static FirstNetworkAd interstitial;
  static FirstNetworkAd rewardBasedVideo;  // prepared once, its handlers attached once
  static Handle<AdsInitialization> _instance;

  static AdsInitialization* get() { return _instance.get(); }

  void start() override;

  void RequestRewardBasedVideo();
  void RequestInterstitial();
  void RequestBanner();
  bool HasInterstialAvaible();
  void ShowInterstialAd();
  bool HasRewardedAvaiable();
  void ShowRewardedAds();
  void DestoryBanner();
  void HideBanner();
  void ShowBanner();

  // Forgets the ads held (tests start afresh with new networks).
  static void forget();

private:
  static std::string unitId(AdKind kind);
};

}  // namespace rb
