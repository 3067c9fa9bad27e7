/*
 * Chooses a network for a rewarded video, trying the first before the second, and turns either
 * one's outcome into a message to the object in callBackObject. The first network reports through
 * firstNetworkRewarded and firstNetworkClosed, the second through secondNetworkResult. These are
 * static, so a callback needs no live component. Each looks the button up when its result arrives,
 * so callBackObject must be set by then and must still point to the button that asked.
 */
#include "services/ads/WatchVideo.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "services/ads/AdNetworks.h"
#include "services/ads/AdsIds.h"
#include "services/ads/AdsInitialization.h"
#include "services/analytics/Analytics.h"
#include "services/device/Connectivity.h"
#include "services/device/ToastMessage.h"

namespace rb {

Handle<GameObject> WatchVideo::callBackObject;
Handle<WatchVideo> WatchVideo::instance;

RB_REGISTER(WatchVideo) {
  t.op("CallRewardedAd", &WatchVideo::CallRewardedAd).op("AdCallbackhanler", &WatchVideo::AdCallbackhanler);
}

void WatchVideo::start() { instance = this; }

void WatchVideo::CallRewardedAd() {
  if (AdsIds::noAds()) return;
  if (!connectivity::online()) {
    ToastMessage::show("Sorry, Not Network Connection");
    return;
  }
  const char* network = nullptr;
  AdsInitialization* first = AdsInitialization::get();
  if (first && first->HasRewardedAvaiable()) {
    // The pause and the flag are set before the show call, so a close reported during that call
    // still finds them to undo. Set afterwards, they would leave the game at time scale 0.
    engine().time().timeScale = 0;
    ischeckWatchvedio = true;
    first->ShowRewardedAds();
    network = ads::kFirstName;
  } else if (ads::second().isLoaded(AdKind::Rewarded)) {
    ads::second().show(AdKind::Rewarded, [](ShowResult r) { secondNetworkResult(r); });
    network = ads::kSecondName;
  } else {
    return;
  }
  // Reached only when a video was asked to show, so the event counts starts, not finished views.
  if (Analytics* a = Analytics::instance()) a->ReportEvent("Ads", "RewardedVedio", network);
}

void WatchVideo::AdCallbackhanler(int result) {
  // The switch in secondNetworkResult has no default, so a number outside 0 to 2 would pass
  // through it silently; it is logged here before the cast instead.
  if (result < 0 || result > 2) {
    logLine("WatchVideo: AdCallbackhanler takes 0 (failed), 1 (skipped) or 2 (finished), got " +
            std::to_string(result));
    return;
  }
  secondNetworkResult(static_cast<ShowResult>(result));
}

void WatchVideo::secondNetworkResult(ShowResult result) {
  switch (result) {
    case ShowResult::Failed: logLine("Ad failed"); break;
    case ShowResult::Skipped: logLine("Ad Skipped"); break;
    case ShowResult::Finished:
      logLine("Ad Finished. Rewarding player...");
      if (GameObject* button = callBackObject.get()) button->sendMessage("VideoWatches");
      else logLine("WatchVideo: the reward button is gone; the finished video pays nothing");
      break;
  }
}

Sequence WatchVideo::sendRewardNextFrame() {
  co_await nextFrame();
  // Looked up after the wait, because the button can be destroyed during that frame.
  if (GameObject* button = callBackObject.get()) button->sendMessage("VideoWatches");
  else logLine("WatchVideo: the reward button is gone; the watched video pays nothing");
}

void WatchVideo::firstNetworkRewarded() {
  // The sequence runs on this component, so it needs one that exists and is active.
  if (WatchVideo* w = get(); w && w->isActiveAndEnabled()) {
    w->startSequence(w->sendRewardNextFrame());
    return;
  }
  // Nobody to wait the frame: the reward the player earned goes out at once.
  logLine("WatchVideo: no active WatchVideo to wait a frame; the reward is sent at once");
  if (GameObject* button = callBackObject.get()) button->sendMessage("VideoWatches");
}

void WatchVideo::firstNetworkClosed() {
  ischeckWatchvedio = false;
  if (hasEngine()) engine().time().timeScale = 1;
  if (GameObject* button = callBackObject.get()) button->sendMessage("DeFreezeFun");
}

}  // namespace rb
