// Rewarded videos on both networks: the pause around a first-network video, the reward one
// frame after the network reports it, the second network's results, the pay order of the
// flags, and the toast without a connection.
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "engine/core/Reflection.h"
#include "engine/device/Toast.h"
#include "profile/ProfileKeys.h"
#include "services/ads/HouseAdCard.h"
#include "services/ads/RewardedVideoAdCaller.h"

namespace rb::test {
namespace {

// Counts the named messages a reward button or receiver gets.
class RewardProbe : public Component {
  // The probe does nothing but count, so a message that arrives twice shows as 2 and one that
  // never arrives as 0.
  RB_COMPONENT(RewardProbe)
public:
  int createWeapon = 0;
  int deFreeze = 0;
  void CreateWeapon() { ++createWeapon; }
  void DeFreezeFun() { ++deFreeze; }
};
// The op names are the exact message names the tests wait for. A renamed op would leave its
// counter at 0, even though the message was still sent.
RB_REGISTER(RewardProbe) {
  t.field("createWeapon", &RewardProbe::createWeapon)
      .op("CreateWeapon", &RewardProbe::CreateWeapon)
      .op("DeFreezeFun", &RewardProbe::DeFreezeFun);
}

// Each test starts from the loaded ads scene with a probe added to b_coins, the same object that
// gets WatchRewardedVideo. The probe therefore sees what is sent back to the button, such as
// DeFreezeFun after a close.
class RewardedVideos : public AdsFixture {
protected:
  void SetUp() override {
    AdsFixture::SetUp();
    loadAdsScene();
    button_ = find("b_coins");
    button_->addComponent<RewardProbe>();
    // Lines logged while the scene loads are dropped, so later log checks see only what the test
    // itself caused.
    takeLogLines();
  }
  int coins() { return profile::getInt(profile::key::coins); }
  // The first network stops filling and its loaded video is replaced by a failed request.
  void emptyFirstNetwork() {
    // Filling is turned off before the request, so this request is the one that fails. The frame
    // that follows lets the answer arrive before the ready state is checked.
    platform().settings.set("ads.first.fill", false);
    find("_Ads")->sendMessage("RequestRewardBasedVideo");
    frames(1);
    ASSERT_FALSE(firstNet().isLoaded(AdKind::Rewarded));
  }
  GameObject* button_ = nullptr;
};

TEST_F(RewardedVideos, FirstNetworkPausesUntilClosedAndPaysOneFrameAfterTheReward) {
  button_->sendMessage("WatchRewardedVideo");
  ASSERT_TRUE(firstNet().showing());
  EXPECT_EQ(engine_->time().timeScale, 0.0f);
  EXPECT_TRUE(WatchVideo::ischeckWatchvedio);
  const auto reported = events();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].key, "RewardedVedio");
  EXPECT_EQ(reported[0].value, "Kelvo");

  // The paused game still counts the video down in real time; the reward arrives at its end.
  int framesToReward = 0;
  // The bound of 200 frames is 10 s of video time. A video that never ends then fails the
  // assertion below instead of hanging the run.
  while (!firstNet().watchedToEnd() && framesToReward < 200) {
    frames(1, 0.05f);
    ++framesToReward;
  }
  ASSERT_TRUE(firstNet().watchedToEnd());
  // 2 s / 0.05 s = 40 frames; one frame either way is allowed because the added-up float steps can
  // cross 2 s slightly early or late.
  EXPECT_NEAR(framesToReward, 40, 1) << "2 s of 0.05 s frames";
  EXPECT_TRUE(logged(takeLogLines(), "HandleRewardBasedVideoRewarded event received for "));
  EXPECT_EQ(coins(), 0) << "not in the frame of the reward";
  frames(1);
  EXPECT_EQ(coins(), 500) << "one frame later";
  EXPECT_EQ(engine_->time().timeScale, 0.0f) << "still paused until closed";

  // No frame runs between the close and the next checks, so the time scale, the flag and
  // DeFreezeFun must all be settled inside the close itself.
  firstNet().closeShowing();
  EXPECT_EQ(engine_->time().timeScale, 1.0f);
  EXPECT_FALSE(WatchVideo::ischeckWatchvedio);
  EXPECT_EQ(button_->getComponent<RewardProbe>()->deFreeze, 1);
  EXPECT_TRUE(logged(takeLogLines(), "HandleRewardBasedVideoClosed event received"));
  // Extra frames give a second payment the chance to show up, and give the follow-up request time
  // to fill.
  frames(3);
  EXPECT_EQ(coins(), 500) << "paid once";
  EXPECT_TRUE(firstNet().isLoaded(AdKind::Rewarded)) << "the next video was requested after the show";
}

TEST_F(RewardedVideos, FirstNetworkResumesWhenLeftEarlyAndPaysNothing) {
  button_->sendMessage("WatchRewardedVideo");
  // 10 frames of 0.05 s are 0.5 s, well short of the 2 s the video needs, so no reward has been
  // reported when the card closes.
  frames(10, 0.05f);
  ASSERT_TRUE(firstNet().showing());
  GameObject* card = find("HouseAdCard(Clone)");
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(card->findChild("b_closeAd")->activeSelf()) << "a rewarded video may be left early";
  card->getComponent<HouseAdCard>()->Close();
  EXPECT_EQ(engine_->time().timeScale, 1.0f);
  // The payment comes a frame after a reward, so coins are read only after a few frames; an
  // immediate check could miss a wrong payment.
  frames(3);
  EXPECT_EQ(coins(), 0);
}

// With the first network emptied, the button falls through to the second. Under "player" the
// viewing decides: watched to the end pays 500, left early pays 0. The other settings force the
// result whatever was watched, so "finished" pays 500 even when left early.
TEST_F(RewardedVideos, SecondNetworkPaysOnlyAFinishedVideoAndNeverPauses) {
  struct Case {
    const char* result;  // the second network's result setting
    bool watchToEnd;
    const char* line;
    int coins;
  };
  const Case cases[] = {
      {"player", true, "Ad Finished. Rewarding player...", 500},
      {"player", false, "Ad Skipped", 0},
      {"skipped", true, "Ad Skipped", 0},
      {"failed", true, "Ad failed", 0},
      {"finished", false, "Ad Finished. Rewarding player...", 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.result) + (c.watchToEnd ? ", watched" : ", left early"));
    // Each row gets a fresh fixture. The framework has already run SetUp once and will run
    // TearDown after the last row, so tearing down first keeps the calls paired.
    TearDown();
    SetUp();
    emptyFirstNetwork();
    platform().settings.set("ads.second.result", c.result);
    button_->sendMessage("WatchRewardedVideo");
    EXPECT_EQ(engine_->time().timeScale, 1.0f);
    const auto reported = events();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].value, "Surit");
    // A failed result puts no video on screen, yet the event is still reported, as the check above
    // expects in every row.
    EXPECT_EQ(secondNet().showing(), std::string(c.result) != "failed");
    if (c.watchToEnd) frames(120, 0.05f);
    // Both networks are closed in every row, though the first shows nothing here and in the failed
    // row neither does; closing with nothing on screen must have no effect.
    firstNet().closeShowing();
    secondNet().closeShowing();
    EXPECT_TRUE(logged(takeLogLines(), c.line));
    frames(2);
    EXPECT_EQ(coins(), c.coins);
    EXPECT_EQ(engine_->time().timeScale, 1.0f);
  }
}

TEST_F(RewardedVideos, NothingLoadedAnywhereDoesNothing) {
  emptyFirstNetwork();
  EXPECT_TRUE(logged(takeLogLines(), "HandleRewardBasedVideoFailedToLoad event received with message: No fill"));
  platform().settings.set("ads.second.fill", false);
  // The load made with filling off is what leaves the second network without a video, as the
  // request in emptyFirstNetwork does for the first.
  secondNet().load(AdKind::Rewarded, "rewardedVideo");
  frames(1);
  button_->sendMessage("WatchRewardedVideo");
  EXPECT_FALSE(firstNet().showing());
  EXPECT_FALSE(secondNet().showing());
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(engine_->time().timeScale, 1.0f);
  // The empty toast tells this case from the missing connection, where the button does show a
  // message.
  EXPECT_EQ(Toast::current().text, "");
}

TEST_F(RewardedVideos, WithoutAConnectionTheButtonToastsAndNothingStarts) {
  connectivity::setOnline(false);
  button_->sendMessage("WatchRewardedVideo");
  EXPECT_EQ(Toast::current().text, "Sorry, Not Network Connection");
  const auto lines = takeLogLines();
  EXPECT_TRUE(logged(lines, "Running on UI thread"));
  EXPECT_FALSE(firstNet().showing());
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(engine_->time().timeScale, 1.0f);
  EXPECT_TRUE(firstNet().isLoaded(AdKind::Rewarded)) << "the ready video stays for later";
}

// The receivers of the higher folders are absent here: what is seen is which single reward
// each button went for (and the log naming what it could not reach).
TEST_F(RewardedVideos, TheFirstFlagSetDecidesTheReward) {
  struct Case {
    const char* name;
    bool flags[6];  // isCoins, Double, isSpin, isweaponRewarded, isdailyreward, isScrollreci
    int coins, scrolls, weapons;
    bool receive2Gone, dailyGone;
    const char* logPart;
  };
  // Each row clears one more flag from the front and leaves the later ones set. In "weapon first",
  // {0,0,0,1,1,1}, only createWeapon becomes 1, while scrolls stay 0 and DailyReward survives, so
  // the first set flag wins alone.
  const Case cases[] = {
      {"all six", {1, 1, 1, 1, 1, 1}, 500, 0, 0, false, false, nullptr},
      {"Double first", {0, 1, 1, 1, 1, 1}, 0, 0, 0, true, false, "GetResources.SetResource on \"GetResourcesPlayMode\""},
      {"isSpin first", {0, 0, 1, 1, 1, 1}, 0, 0, 0, false, false, "Spin.DoSpin on \"400.Ruletka\""},
      {"weapon first", {0, 0, 0, 1, 1, 1}, 0, 0, 1, false, false, nullptr},
      {"daily first", {0, 0, 0, 0, 1, 1}, 0, 0, 0, false, true, "GetResources.SetResource on \"DailyReward\""},
      {"scroll alone", {0, 0, 0, 0, 0, 1}, 0, 1, 0, false, false, nullptr},
      {"none", {0, 0, 0, 0, 0, 0}, 0, 0, 0, false, false, "has no reward flag set"},
  };
  // Most receivers are bare objects without components, so a reward sent to them shows up as a log
  // line. Only rewardWeapon has a probe that can count its message.
  const char* scene = R"({"objects": [
    {"name": "b_reward", "components": [{"type": "RewardedVideoAdCaller"}]},
    {"name": "GetResourcesPlayMode"}, {"name": "b_receive2"}, {"name": "400.Ruletka"},
    {"name": "rewardWeapon", "components": [{"type": "RewardProbe"}]},
    {"name": "DailyReward"}, {"name": "Menu"}
  ]})";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    load(scene, "Rewards");
    auto* caller = find("b_reward")->getComponent<RewardedVideoAdCaller>();
    // The pointers must stand in the same order as the flags column of Case, since both are walked
    // with one index.
    bool* fields[] = {&caller->isCoins, &caller->Double, &caller->isSpin, &caller->isweaponRewarded,
                      &caller->isdailyreward, &caller->isScrollreci};
    for (int i = 0; i < 6; ++i) *fields[i] = c.flags[i];
    // Handles read as empty once their object is destroyed, so they can still be tested after the
    // frame, where a plain pointer would dangle.
    const Handle<GameObject> receive2 = find("b_receive2");
    const Handle<GameObject> daily = find("DailyReward");
    takeLogLines();
    // The message goes straight to the caller, so the choice of reward is tested without any
    // network.
    EXPECT_EQ(find("b_reward")->sendMessage("VideoWatches"), 1);
    frames(1);
    EXPECT_EQ(coins(), c.coins);
    EXPECT_EQ(profile::getInt(profile::key::scrollUpgrade), c.scrolls);
    EXPECT_EQ(find("rewardWeapon")->getComponent<RewardProbe>()->createWeapon, c.weapons);
    EXPECT_EQ(!receive2, c.receive2Gone);
    EXPECT_EQ(!daily, c.dailyGone);
    const auto lines = takeLogLines();
    // Rows without a log text show their effect in the coins, weapon or scroll counts instead.
    if (c.logPart) {
      bool found = false;
      for (const auto& l : lines) found = found || l.find(c.logPart) != std::string::npos;
      EXPECT_TRUE(found) << "a log line names what was not reached";
    }
  }
}

}  // namespace
}  // namespace rb::test
