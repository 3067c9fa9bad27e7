#pragma once
// Our own ad network: it serves house ads (the game's own art and a line of text) in the
// game's window. A full-screen ad is the prefab "HouseAdCard", drawn above the game, with a
// countdown and a close control; the banner is the prefab "HouseAdBanner", a strip at the
// banner position. How it fills is read from the settings under its key (docs/ADS.md):
//   <key>.fill         bool, true      loads succeed; false: failedToLoad(<key>.failMessage)
//   <key>.loadFrames   int, 30         frames from a request to its answer
//   <key>.showSeconds  number, 5       how long a full-screen ad runs before it can be closed
//                                      (a rewarded video pays only when watched to the end)
//   <key>.result       text, "player"  "player": the player's close decides; "failed",
//                                      "skipped", "finished" force that result
// Settings are read when they are needed, so a change takes effect at the next request.
#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "services/ads/AdNetwork.h"

namespace rb {

class GameObject;

class HouseAdNetwork final : public AdNetwork {
public:
  struct Options {
    std::string name;         // reported name
    std::string settingsKey;  // "ads.first"
    bool needsInitialise = false;
    // Loads its interstitial and rewarded video by itself once initialised, after each show
    // and after a failed load (as a fallback network does).
    bool autoLoad = false;
  };
  static constexpr int kRetryFrames = 120;

  explicit HouseAdNetwork(Options options);
  ~HouseAdNetwork() override;

  const std::string& name() const override { return options_.name; }
  const std::string& settingsKey() const { return options_.settingsKey; }
  void initialise(const std::string& id) override;
  bool initialised() const override { return initialised_; }
  void setEvents(AdKind kind, AdEvents events) override;
  void load(AdKind kind, const std::string& unitId) override;
  bool isLoaded(AdKind kind) const override;
  bool show(AdKind kind, ResultCallback onResult = {}) override;
  void hide(AdKind kind) override;
  void destroy(AdKind kind) override;
  void setBannerPosition(BannerPosition position) override;

  // One frame: answers the loads that are due and counts the showing ad down by
  // unscaledSeconds (a paused game still watches its video).
  void tick(float unscaledSeconds);

  // ---- The full-screen ad showing, for its card and the driver ----
  bool showing() const { return showing_.active; }
  AdKind showingKind() const { return showing_.kind; }
  float secondsLeft() const { return showing_.secondsLeft; }
  bool watchedToEnd() const { return showing_.watched; }
  // The player's close: before the end a rewarded video is skipped and pays nothing.
  void closeShowing();
  // Plays the showing ad to its end, then closes it.
  void finishShowing();

  bool bannerVisible() const;
  const std::string& initialiseId() const { return gameId_; }
  // State for the driver's "ads" command.
  nlohmann::json describe() const;

private:
  enum class SlotState { Empty, Loading, Loaded };
  struct Slot {
    SlotState state = SlotState::Empty;
    std::string unit;
    int framesLeft = 0;
    AdEvents events;
  };
  struct Showing {
    bool active = false;
    AdKind kind = AdKind::Interstitial;
    float secondsLeft = 0;
    bool watched = false;
    ResultCallback onResult;
    Handle<GameObject> card;
  };

  Slot& slot(AdKind kind) { return slots_[static_cast<size_t>(kind)]; }
  const Slot& slot(AdKind kind) const { return slots_[static_cast<size_t>(kind)]; }
  std::string settingText(const char* leaf, const std::string& fallback) const;
  void answerLoad(AdKind kind);
  void autoLoadAll();
  void reachEnd();
  bool failShow(AdKind kind, const ResultCallback& onResult, const std::string& why);
  void placeBanner();
  void removeBanner();

  Options options_;
  bool initialised_ = false;
  std::string gameId_;
  std::array<Slot, 3> slots_;
  Showing showing_;
  bool bannerWanted_ = false;
  bool bannerHidden_ = false;
  BannerPosition bannerPosition_ = BannerPosition::Bottom;
  Handle<GameObject> banner_;
  std::array<int, 3> retryIn_{};  // autoLoad: frames until a failed load is tried again
};

}  // namespace rb
