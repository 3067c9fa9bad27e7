#pragma once
// A real engine, profile file and settings for the ad and device-service tests; both house
// networks start afresh, load at once and run 2-second ads; the device has ads and a
// connection unless a test says otherwise.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Toast.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefStore.h"
#include "profile/Profile.h"
#include "services/ads/AdNetworks.h"
#include "services/ads/AdsInitialization.h"
#include "services/ads/HouseAdNetwork.h"
#include "services/ads/WatchVideo.h"
#include "services/analytics/AnalyticsSdk.h"
#include "services/device/Connectivity.h"

namespace rb::test {

// _AdsIds, the first network's requests with the rewarded-video dispatcher and the toast,
// a coins button, and an inactive object carrying AdCaller ("Interstitial").
inline const char* kAdsScene = R"({"objects": [
  {"name": "_Analytics", "components": [{"type": "Analytics"}]},
  {"name": "_AdsIds", "components": [{"type": "AdsIds"}]},
  {"name": "_Ads", "components": [{"type": "AdsInitialization"}, {"type": "WatchVideo"}, {"type": "ToastMessage"}]},
  {"name": "b_coins", "components": [{"type": "RewardedVideoAdCaller", "isCoins": true}]},
  {"name": "Interstitial", "active": false, "components": [{"type": "AdCaller"}]}
]})";

class AdsFixture : public ::testing::Test {
protected:
  void SetUp() override {
    setLogEcho(false);
    takeLogLines();
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "rb_ads_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    engine_ = std::make_unique<Engine>(EngineConfig{"", 1});
    prefs_ = std::make_unique<PrefStore>();
    ASSERT_TRUE(prefs_->open((dir_ / "profile.db").string()));
    engine_->setPrefs(prefs_.get());
    Settings& s = platform().settings;
    s.clear();
    s.set("device.os", "Linux 6.1.0-18-amd64 x86_64");
    s.set("device.memoryMB", 8192);
    s.set("ads.unit.banner", "unit-banner");
    s.set("ads.unit.interstitial", "unit-interstitial");
    s.set("ads.unit.rewarded", "unit-rewarded");
    s.set("ads.second.gameId", "game-7");
    for (const char* net : {"ads.first", "ads.second"}) {
      s.set(std::string(net) + ".loadFrames", 0);
      s.set(std::string(net) + ".showSeconds", 2);
    }
    ads::reset();
    AdsInitialization::forget();
    WatchVideo::callBackObject = nullptr;
    WatchVideo::ischeckWatchvedio = false;
    connectivity::setOnline(true);
    Toast::clear();
    AnalyticsSdk::shared().setFilePath((dir_ / "events.jsonl").string());
    AnalyticsSdk::shared().setRecording(true);
    AnalyticsSdk::shared().takeRecorded();
  }
  void TearDown() override {
    AnalyticsSdk::shared().setRecording(false);
    ads::reset();
    AdsInitialization::forget();
    connectivity::reset();
    Toast::clear();
    platform().settings.clear();
    engine_.reset();
    prefs_.reset();
    std::filesystem::remove_all(dir_);
  }

  void load(const char* json, const std::string& name = "AdsScene") {
    std::string error;
    ASSERT_TRUE(engine_->loadSceneFromJson(name, json, &error)) << error;
  }
  void frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) engine_->runFrame(dt);
  }
  // Loads kAdsScene and lets the first requests answer.
  void loadAdsScene() {
    load(kAdsScene);
    frames(3);
  }
  // Active objects as the game finds them.
  GameObject* find(const char* name) { return engine_->find(name); }
  // Any object of that name, inactive ones too.
  GameObject* findAny(const char* name) {
    GameObject* found = nullptr;
    engine_->forEachLiveObject([&](GameObject* o) {
      if (!found && o->name == name) found = o;
    });
    return found;
  }
  HouseAdNetwork& firstNet() { return *ads::firstHouse(); }
  HouseAdNetwork& secondNet() { return *ads::secondHouse(); }
  std::vector<RecordedEvent> events() { return AnalyticsSdk::shared().takeRecorded(); }
  static bool logged(const std::vector<std::string>& lines, const std::string& line) {
    for (const auto& l : lines)
      if (l == line) return true;
    return false;
  }

  std::filesystem::path dir_;
  std::unique_ptr<PrefStore> prefs_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace rb::test
