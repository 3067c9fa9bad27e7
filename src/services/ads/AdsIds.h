#pragma once
// The ad configuration: one instance, kept across scene loads. On creation it applies the
// no-ads device rule, and on a device with ads it initialises the second network. Unit ids,
// the game id and the banner position left empty in scene data come from the settings
// ("ads.unit.banner", "ads.unit.interstitial", "ads.unit.rewarded", "ads.second.gameId",
// "ads.banner.position"). Its every-frame step also runs the house networks.
#include <string>

#include "engine/core/Component.h"
#include "services/ads/AdNetwork.h"

namespace rb {

class AdsIds : public Component {
  RB_COMPONENT(AdsIds)
public:
  // Scene data stores the number; -1 takes the setting.
  static constexpr int kPositionFromSettings = -1;

  std::string bannerUnitId;
  std::string interstitialUnitId;
  std::string rewardedUnitId;
  int adsPosition = kPositionFromSettings;  // a BannerPosition
  int adsType = 0;                          // carried; banners always come at the standard size
  std::string secondNetworkGameId;
  static Handle<AdsIds> instance;

  static AdsIds* get() { return instance.get(); }

  void awake() override;
  void update() override;

  // "NoAds" is 1 on this device.
  static bool noAds();
  // The device rule: an OS description containing "API-27", or 1024 MB of memory or less.
  // memoryMB 0 means unknown and does not count.
  static bool deviceWithoutAds(const std::string& osDescription, int memoryMB);
  BannerPosition bannerPosition() const { return static_cast<BannerPosition>(adsPosition); }

private:
  void fillFromSettings();
};

}  // namespace rb
