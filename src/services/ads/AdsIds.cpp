/*
 * Sets up the ad configuration when its component wakes and drives the ad networks every frame
 * after that. awake first applies the device rule to the profile, then settles which instance
 * stays, fills empty fields from the settings, and only then passes the banner position and the
 * game id on to the networks.
 */
#include "services/ads/AdsIds.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/device/Device.h"
#include "engine/platform/Platform.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "services/ads/AdNetworks.h"

namespace rb {

Handle<AdsIds> AdsIds::instance;

RB_REGISTER(AdsIds) {
  t.field("bannerUnitId", &AdsIds::bannerUnitId)
      .field("interstitialUnitId", &AdsIds::interstitialUnitId)
      .field("rewardedUnitId", &AdsIds::rewardedUnitId)
      .field("adsPosition", &AdsIds::adsPosition)
      .field("adsType", &AdsIds::adsType)
      .field("secondNetworkGameId", &AdsIds::secondNetworkGameId);
}

bool AdsIds::noAds() { return profile::getInt(profile::key::NoAds) == 1; }

bool AdsIds::deviceWithoutAds(const std::string& osDescription, int memoryMB) {
  return osDescription.find("API-27") != std::string::npos || (memoryMB > 0 && memoryMB <= 1024);
}

void AdsIds::awake() {
  const Device device(&platform().settings);
  const int memory = device.memoryMB();
  if (memory <= 0) logLine("ads: the device's memory is unknown; only its system description decides about ads");
  if (deviceWithoutAds(device.osDescription(), memory)) profile::setInt(profile::key::NoAds, 1);

  // A second copy, such as one from a reloaded scene, removes itself before it touches the
  // networks, so the kept instance's ids stay in force.
  if (instance && instance.get() != this) {
    engine().destroy(gameObject());
    return;
  }
  instance = this;
  engine().keepAcrossLoads(gameObject());
  fillFromSettings();
  // Needs fillFromSettings first: until then adsPosition may be -1, which is no BannerPosition.
  ads::first().setBannerPosition(bannerPosition());
  if (!noAds()) ads::second().initialise(secondNetworkGameId);
}

void AdsIds::fillFromSettings() {
  const Settings& s = platform().settings;
  auto fill = [&s](std::string& field, const char* key) {
    if (field.empty()) field = s.getString(key);
    if (field.empty()) logLine(std::string("ads: no ") + key + " set; that network's requests carry an empty id");
  };
  fill(bannerUnitId, "ads.unit.banner");
  fill(interstitialUnitId, "ads.unit.interstitial");
  fill(rewardedUnitId, "ads.unit.rewarded");
  fill(secondNetworkGameId, "ads.second.gameId");
  // A number in range from scene data wins over the setting. For -1 the text decides, and unknown
  // text leaves p at Bottom, because parseBannerPosition writes only on a match.
  if (adsPosition < 0 || adsPosition > static_cast<int>(BannerPosition::Center)) {
    BannerPosition p = BannerPosition::Bottom;
    const std::string text = s.getString("ads.banner.position", "bottom");
    if (!parseBannerPosition(text, &p)) logLine("ads: ads.banner.position '" + text + "' is not a position; the banner sits at the bottom");
    adsPosition = static_cast<int>(p);
  }
}

void AdsIds::update() { ads::tick(engine().time().unscaledDeltaTime()); }

}  // namespace rb
