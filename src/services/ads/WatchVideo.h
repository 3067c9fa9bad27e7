#pragma once
// Starts a rewarded video on whichever network has one, and hands the reward back to the
// button that asked for it. A first-network video pauses the game (time scale 0) until it
// closes; the reward goes out one frame after that network reports it. A second-network video
// does not pause, and only a "finished" result pays.
#include "engine/core/Component.h"
#include "services/ads/AdNetwork.h"

namespace rb {

class WatchVideo : public Component {
  RB_COMPONENT(WatchVideo)
public:
  static Handle<GameObject> callBackObject;  // the reward button whose video is playing
  static Handle<WatchVideo> instance;
  static inline bool ischeckWatchvedio = false;  // a first-network video is showing

  static WatchVideo* get() { return instance.get(); }

  void start() override;

  void CallRewardedAd();
  // The second network's result: 0 failed, 1 skipped, 2 finished.
  void AdCallbackhanler(int result);
  static void secondNetworkResult(ShowResult result);

  // The first network's reward and close, from its event handlers.
  static void firstNetworkRewarded();
  static void firstNetworkClosed();

private:
  Sequence sendRewardNextFrame();
};

}  // namespace rb
