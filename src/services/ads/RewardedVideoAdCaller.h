#pragma once
// Sits on a reward button: starts a rewarded video and pays the button's reward once the video
// has been watched to the end (the named message "VideoWatches"). The first flag set decides.
#include "engine/core/Component.h"

namespace rb {

class RewardedVideoAdCaller : public Component {
  RB_COMPONENT(RewardedVideoAdCaller)
public:
  bool isCoins = false;
  bool Double = false;
  bool isSpin = false;
  bool isweaponRewarded = false;
  bool isdailyreward = false;
  bool isScrollreci = false;
  static inline bool isRewardAd = false;  // carried, never read

  void WatchRewardedVideo();
  void VideoWatches();
};

}  // namespace rb
