/*
 * Starts a rewarded video for the object it sits on and pays the reward that the component's flags
 * select. WatchRewardedVideo registers the object as WatchVideo's callBackObject and starts the
 * video; VideoWatches, once called, picks at most one reward. Coins and scrolls go straight to the
 * profile, while the other rewards act on objects found by name, and a receiver that is missing or
 * does not answer is logged.
 */
#include "services/ads/RewardedVideoAdCaller.h"

#include <span>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "services/ads/AdsIds.h"
#include "services/ads/WatchVideo.h"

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

namespace {

// The receivers live in higher folders: they are reached by object name and by the names of
// their type and operation. Each missing piece is logged with what the player misses.
GameObject* findOrSay(const char* objectName, const char* consequence) {
  GameObject* o = engine().find(objectName);
  if (!o) logLine(std::string("RewardedVideoAdCaller: no active \"") + objectName + "\"; " + consequence);
  return o;
}

bool callOp(GameObject* o, const char* typeName, const char* opName, std::span<const Value> args,
            const char* consequence) {
  const TypeInfo* type = findType(typeName);
  Component* c = o && type ? o->getComponent(*type) : nullptr;
  // Reported if the object, type or component is missing; a failed invoke may write its own text
  // over it, and a missing operation replaces it.
  std::string error = std::string("no ") + typeName + " on it";
  if (c) {
    // Overloads are told apart by their number of arguments, and the first that accepts the call
    // ends the search.
    for (const OpInfo* op : type->opsNamed(opName))
      if (op->argTypes.size() == args.size() && op->invoke(c->typeInfo().self(c), args, nullptr, &error)) return true;
    if (type->opsNamed(opName).empty()) error = std::string(typeName) + " has no " + opName;
  }
  logLine(std::string("RewardedVideoAdCaller: ") + typeName + "." + opName + " on \"" + (o ? o->name : "") +
          "\" did not run (" + error + "); " + consequence);
  return false;
}

void payTwice() {
  const char* lost = "the doubled fight reward is not paid";
  if (GameObject* o = findOrSay("GetResourcesPlayMode", lost)) {
    // Two calls make the double. The second runs only if the first did, so a missing receiver is
    // logged once.
    if (callOp(o, "GetResources", "SetResource", {}, lost)) callOp(o, "GetResources", "SetResource", {}, lost);
  }
  if (GameObject* button = engine().find("b_receive2")) engine().destroy(button);
}

void freeSpin() {
  const char* lost = "the free wheel turn does not happen";
  if (GameObject* o = findOrSay("400.Ruletka", lost)) callOp(o, "Spin", "DoSpin", {}, lost);
}

void rewardWeapon() {
  if (GameObject* o = findOrSay("rewardWeapon", "the reward weapon is not made"))
    if (o->sendMessage("CreateWeapon") == 0)
      logLine("RewardedVideoAdCaller: nothing on \"rewardWeapon\" answers CreateWeapon; the reward weapon is not made");
}

void dailyReward() {
  GameObject* o = findOrSay("DailyReward", "the daily reward is not paid");
  if (!o) return;
  // Paid before the object is destroyed, since the GetResources component sits on it.
  callOp(o, "GetResources", "SetResource", {}, "the daily reward is not paid");
  engine().destroy(o);
  // Two zeros, because the reward is already paid above: the call is there for the balance on
  // screen.
  const Value noChange[] = {Value(0), Value(0)};
  if (GameObject* menu = findOrSay("Menu", "the balance shows its old value"))
    callOp(menu, "Menu", "SetGoldGem", noChange, "the balance shows its old value");
}

}  // namespace

void RewardedVideoAdCaller::WatchRewardedVideo() {
  if (AdsIds::noAds()) return;
  WatchVideo* w = WatchVideo::get();
  if (!w) {
    logLine("RewardedVideoAdCaller: no WatchVideo in the scene; no video starts");
    return;
  }
  // Set before the video starts, so whatever the call sets off already finds this object.
  WatchVideo::callBackObject = gameObject();
  w->CallRewardedAd();
}

void RewardedVideoAdCaller::VideoWatches() {
  // The first set flag wins: with isCoins and isSpin both set, 500 coins are paid and the wheel
  // does not turn.
  if (isCoins) profile::addInt(profile::key::coins, 500);
  else if (Double) payTwice();
  else if (isSpin) freeSpin();
  else if (isweaponRewarded) rewardWeapon();
  else if (isdailyreward) dailyReward();
  else if (isScrollreci) profile::addInt(profile::key::scrollUpgrade, 1);
  else logLine("RewardedVideoAdCaller: \"" + gameObject()->name + "\" has no reward flag set; nothing is paid");
}

}  // namespace rb
