#include "services/ads/RewardedVideoAdCaller.h"

#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(RewardedVideoAdCaller) {
  t.field("isCoins", &RewardedVideoAdCaller::isCoins)
      .field("Double", &RewardedVideoAdCaller::Double)
      .field("isSpin", &RewardedVideoAdCaller::isSpin)
      .field("isweaponRewarded", &RewardedVideoAdCaller::isweaponRewarded)
      .field("isdailyreward", &RewardedVideoAdCaller::isdailyreward)
      .field("isScrollreci", &RewardedVideoAdCaller::isScrollreci)
      .op("WatchRewardedVideo", &RewardedVideoAdCaller::WatchRewardedVideo)
      .op("VideoWatches", &RewardedVideoAdCaller::VideoWatches);
}

// No ad network is set up yet, so no video is ever ready and nothing is paid.
void RewardedVideoAdCaller::WatchRewardedVideo() {}
void RewardedVideoAdCaller::VideoWatches() {}

}  // namespace rb
