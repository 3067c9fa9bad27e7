// The no-ads device rule and the interstitial paths with their reports.
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "engine/device/Toast.h"
#include "profile/ProfileKeys.h"
#include "services/ads/AdCaller.h"
#include "services/ads/AdsIds.h"
#include "services/ads/HouseAdCard.h"

namespace rb::test {
namespace {

using AdsRules = AdsFixture;

TEST_F(AdsRules, NoAdsDevicesRequestShowAndPayNothing) {
  struct Case {
    const char* os;
    int memoryMB;
    bool noAds;
  };
  const Case cases[] = {
      {"Android OS 8.1.0 / API-27 (OPM1.171019.011)", 4096, true},
      {"Android OS 9 / API-28 (PPR1)", 4096, false},
      {"Android OS 8.0.0 / API-26", 4096, false},
      {"Linux 6.1", 1023, true},
      {"Linux 6.1", 1024, true},
      {"Linux 6.1", 1025, false},
      {"Linux 6.1", 0, false},  // unknown memory does not switch ads off for good
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.os) + ", " + std::to_string(c.memoryMB) + " MB");
    // The flag is kept in the profile, so a no-ads row would spoil the rows after it. The
    // framework has already run SetUp once, hence TearDown first. SetUp also writes a default
    // device, so the row's settings must follow it, and must come before the load that judges
    // them.
    TearDown();
    SetUp();
    platform().settings.set("device.os", c.os);
    platform().settings.set("device.memoryMB", c.memoryMB);
    load(kAdsScene);
    EXPECT_EQ(profile::getInt(profile::key::NoAds), c.noAds ? 1 : 0) << "set as soon as the object is created";
    frames(3);

    EXPECT_EQ(secondNet().initialised(), !c.noAds);
    EXPECT_EQ(firstNet().isLoaded(AdKind::Rewarded), !c.noAds) << "the first network requests nothing";
    EXPECT_EQ(firstNet().bannerVisible(), !c.noAds);

    // Making the object active is what triggers the interstitial; nothing is called on it
    // directly.
    findAny("Interstitial")->setActive(true);
    EXPECT_EQ(firstNet().showing(), !c.noAds);
    // The interstitial has to be out of the way, or the check after the reward button could
    // mistake it for the rewarded video.
    if (firstNet().showing()) firstNet().closeShowing();
    frames(1);

    connectivity::setOnline(false);  // a reward button would toast without a connection...
    find("b_coins")->sendMessage("WatchRewardedVideo");
    EXPECT_EQ(Toast::current().text, c.noAds ? "" : "Sorry, Not Network Connection") << "...unless ads are off";
    connectivity::setOnline(true);
    find("b_coins")->sendMessage("WatchRewardedVideo");
    EXPECT_EQ(firstNet().showing(), !c.noAds);
    // Ends the video as watched to the end, which earns the 500 coins. In the no-ads rows nothing
    // is showing and the call must change nothing.
    firstNet().finishShowing();
    frames(2);
    EXPECT_EQ(profile::getInt(profile::key::coins), c.noAds ? 0 : 500);
    // Reading the events empties the record, so they are counted once, after both ads.
    EXPECT_EQ(events().size(), c.noAds ? 0u : 2u) << "an interstitial and a rewarded video, or nothing";
  }
}

// The fixture's device, Linux with 8192 MB, would be allowed ads. The flag stored before the load
// must still win, and the check at start must not clear it.
TEST_F(AdsRules, NoAdsOnceSetStaysOnAGoodDevice) {
  profile::setInt(profile::key::NoAds, 1);
  loadAdsScene();
  EXPECT_EQ(profile::getInt(profile::key::NoAds), 1);
  AdCaller::callads();
  AdCaller::pausecallads();
  EXPECT_FALSE(firstNet().showing());
  EXPECT_FALSE(secondNet().showing());
  EXPECT_FALSE(firstNet().isLoaded(AdKind::Interstitial));
}

using Interstitials = AdsFixture;

// The first network is preferred and the second steps in when the first has nothing loaded.
// Without a connection neither shows, even though both would fill.
TEST_F(Interstitials, EitherNetworkShowsAndIsReportedByName) {
  struct Case {
    const char* name;
    bool firstFills, secondFills, online;
    const char* shownBy;  // null: nothing shows and nothing is reported
  };
  const Case cases[] = {
      {"first loaded", true, true, true, "Kelvo"},
      {"only the second ready", false, true, true, "Surit"},
      {"neither", false, false, true, nullptr},
      {"no connection", true, true, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // Set before the scene loads, because the first requests go out as it starts.
    platform().settings.set("ads.first.fill", c.firstFills);
    platform().settings.set("ads.second.fill", c.secondFills);
    connectivity::setOnline(c.online);
    loadAdsScene();
    // Drops the lines from loading, so that the opening message looked for below belongs to this
    // show.
    takeLogLines();

    findAny("Interstitial")->setActive(true);
    const bool first = c.shownBy && std::string(c.shownBy) == "Kelvo";
    const bool second = c.shownBy && std::string(c.shownBy) == "Surit";
    EXPECT_EQ(firstNet().showing(), first);
    EXPECT_EQ(secondNet().showing(), second);
    // Taking the events empties the record, so they are kept in a local for the several checks.
    const auto reported = events();
    if (c.shownBy) {
      ASSERT_EQ(reported.size(), 1u);
      EXPECT_EQ(reported[0].name, "Ads");
      EXPECT_EQ(reported[0].key, "Interstitial");
      EXPECT_EQ(reported[0].value, c.shownBy);
    } else {
      EXPECT_TRUE(reported.empty());
    }
    EXPECT_EQ(Toast::current().text, "") << "interstitials are skipped silently";
    EXPECT_EQ(find("HouseAdCard(Clone)") != nullptr, c.shownBy != nullptr);
    if (first) {
      // The state is read before another frame has run. With loadFrames at 0 the replacement is
      // ready one frame later.
      EXPECT_EQ(firstNet().describe()["interstitial"]["state"], "loading") << "the next one is requested at once";
      EXPECT_TRUE(logged(takeLogLines(), "HandleAdOpened event received"));
      frames(1);
      EXPECT_TRUE(firstNet().isLoaded(AdKind::Interstitial));
      EXPECT_EQ(engine_->time().timeScale, 1.0f) << "an interstitial does not pause";
    }
  }
}

// Neither call reports an event, unlike the AdCaller object in the scene. callads is tried with an
// ad loaded; pausecallads first with the first network empty, then with it filled again.
TEST_F(Interstitials, CalladsShowsWithoutAReportAndPauseCalladsUsesOnlyTheFirst) {
  loadAdsScene();
  AdCaller::callads();
  EXPECT_TRUE(firstNet().showing());
  EXPECT_TRUE(events().empty());
  firstNet().closeShowing();
  frames(1);
  EXPECT_TRUE(logged(takeLogLines(), "HandleAdClosed event received"));

  platform().settings.set("ads.first.fill", false);
  find("_Ads")->sendMessage("RequestInterstitial");
  frames(1);
  EXPECT_TRUE(logged(takeLogLines(), "HandleFailedToReceiveAd event received with message: No fill"));
  connectivity::setOnline(false);  // pausecallads does not ask for a connection
  AdCaller::pausecallads();
  EXPECT_FALSE(secondNet().showing()) << "the second network is not its fallback";
  platform().settings.set("ads.first.fill", true);
  // The test sends no request of its own here; after one frame with filling back on, the first
  // network has an ad again.
  frames(1);
  AdCaller::pausecallads();
  // The connection is still off, so this show also proves that pausecallads does not need one.
  EXPECT_TRUE(firstNet().showing());
  EXPECT_TRUE(events().empty());
}

// A second scene replaces the first while the ad is up, and the card must still be found and
// usable in it.
TEST_F(Interstitials, TheAdCardOutlivesASceneLoadAndClosesByItsButton) {
  loadAdsScene();
  AdCaller::callads();
  load(R"({"objects": [{"name": "Next"}]})", "11");
  frames(1);
  GameObject* card = find("HouseAdCard(Clone)");
  ASSERT_NE(card, nullptr) << "a level change during the ad keeps the ad";
  GameObject* close = card->findChild("b_closeAd");
  ASSERT_NE(close, nullptr);
  EXPECT_FALSE(close->activeSelf()) << "an interstitial runs its time before it can be closed";
  // 60 frames of 0.05 s make 3 seconds, past the fixture's 2-second ad. That reveals the button
  // but does not end the ad; Close does.
  frames(60, 0.05f);
  EXPECT_TRUE(close->activeSelf());
  EXPECT_TRUE(firstNet().showing());
  card->getComponent<HouseAdCard>()->Close();
  EXPECT_FALSE(firstNet().showing());
  // The network stops showing as soon as Close returns, while the card object is looked for after
  // a further frame.
  frames(1);
  EXPECT_EQ(find("HouseAdCard(Clone)"), nullptr);
}

}  // namespace
}  // namespace rb::test
