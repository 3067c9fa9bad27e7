/*
 * Serves ads inside the game itself, with one slot per ad kind that moves from empty to loading to
 * loaded. load starts a frame count, tick runs it down and answerLoad settles it as filled or
 * failed. A full-screen show uses up the slot and fills showing_, which tick counts down until
 * reachEnd marks it watched; closeShowing then reports the result. The banner takes its own path:
 * show records a wish, and placeBanner acts on it once an ad is loaded.
 */
#include "services/ads/HouseAdNetwork.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/ui/RectTransform.h"
#include "services/ads/HouseAdCard.h"

namespace rb {
namespace {

constexpr AdKind kAllKinds[] = {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded};

// The placements a fallback network loads by itself: its default one and the rewarded one.
const char* autoUnit(AdKind kind) { return kind == AdKind::Rewarded ? "rewardedVideo" : "video"; }

// The index is a cast SlotState, so names must keep that enum's order.
const char* stateName(int s) {
  static const char* names[] = {"empty", "loading", "loaded"};
  return names[s];
}

void call(const std::function<void()>& fn) {
  if (fn) fn();
}

}  // namespace

const char* toString(AdKind kind) {
  switch (kind) {
    case AdKind::Banner: return "banner";
    case AdKind::Interstitial: return "interstitial";
    case AdKind::Rewarded: return "rewarded";
  }
  return "?";
}

const char* toString(ShowResult result) {
  switch (result) {
    case ShowResult::Failed: return "failed";
    case ShowResult::Skipped: return "skipped";
    case ShowResult::Finished: return "finished";
  }
  return "?";
}

bool parseBannerPosition(const std::string& text, BannerPosition* out) {
  static const std::pair<const char*, BannerPosition> names[] = {
      {"top", BannerPosition::Top},           {"bottom", BannerPosition::Bottom},
      {"topleft", BannerPosition::TopLeft},   {"topright", BannerPosition::TopRight},
      {"bottomleft", BannerPosition::BottomLeft}, {"bottomright", BannerPosition::BottomRight},
      {"center", BannerPosition::Center}};
  std::string lower = text;
  // Makes "TopLeft" match "topleft". The unsigned char matters, since tolower on a negative char
  // is undefined.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const auto& [name, position] : names)
    if (lower == name) {
      *out = position;
      return true;
    }
  return false;
}

HouseAdNetwork::HouseAdNetwork(Options options) : options_(std::move(options)) {}

HouseAdNetwork::~HouseAdNetwork() = default;

std::string HouseAdNetwork::settingText(const char* leaf, const std::string& fallback) const {
  return platform().settings.getString(options_.settingsKey + "." + leaf, fallback);
}

void HouseAdNetwork::initialise(const std::string& id) {
  gameId_ = id;
  // A repeated call only replaces the id; automatic loading starts once.
  if (initialised_) return;
  initialised_ = true;
  if (options_.autoLoad) autoLoadAll();
}

void HouseAdNetwork::setEvents(AdKind kind, AdEvents events) { slot(kind).events = std::move(events); }

void HouseAdNetwork::load(AdKind kind, const std::string& unitId) {
  Slot& s = slot(kind);
  if (options_.needsInitialise && !initialised_) {
    logLine("house ads " + name() + ": " + toString(kind) + " requested before the network was initialised");
    return;
  }
  // A new request replaces the previous ad; a banner on screen stays until the new one loads.
  s.unit = unitId;
  s.state = SlotState::Loading;
  // Read at the request, with negative values raised to 0. At 30, thirty ticks count down and the
  // thirty-first answers; at 0 the next tick answers.
  s.framesLeft = std::max(0, platform().settings.getInt(options_.settingsKey + ".loadFrames", 30));
}

bool HouseAdNetwork::isLoaded(AdKind kind) const {
  if (options_.needsInitialise && !initialised_) return false;
  return slot(kind).state == SlotState::Loaded;
}

void HouseAdNetwork::autoLoadAll() {
  load(AdKind::Interstitial, autoUnit(AdKind::Interstitial));
  load(AdKind::Rewarded, autoUnit(AdKind::Rewarded));
}

void HouseAdNetwork::tick(float unscaledSeconds) {
  for (AdKind kind : kAllKinds) {
    Slot& s = slot(kind);
    // The retry counter stands still while a load is running. Otherwise it falls by one per tick,
    // and at 0 it requests again only if the slot is still empty, so an ad loaded meanwhile is
    // kept.
    int& retry = retryIn_[static_cast<size_t>(kind)];
    if (s.state == SlotState::Loading) {
      if (s.framesLeft > 0) --s.framesLeft;
      else answerLoad(kind);
    } else if (retry > 0 && --retry == 0 && s.state == SlotState::Empty) {
      load(kind, autoUnit(kind));
    }
  }
  if (showing_.active && !showing_.watched) {
    showing_.secondsLeft = std::max(0.0f, showing_.secondsLeft - unscaledSeconds);
    if (showing_.secondsLeft <= 0) reachEnd();
  }
}

void HouseAdNetwork::answerLoad(AdKind kind) {
  Slot& s = slot(kind);
  // Fill is read when the answer is due, not at the request, so changing it during loading still
  // counts.
  if (!platform().settings.getBool(options_.settingsKey + ".fill", true)) {
    s.state = SlotState::Empty;
    if (options_.autoLoad && kind != AdKind::Banner) retryIn_[static_cast<size_t>(kind)] = kRetryFrames;
    if (s.events.failedToLoad) s.events.failedToLoad(settingText("failMessage", "No fill"));
    return;
  }
  s.state = SlotState::Loaded;
  // Carries out a show() that came before the ad; a banner hidden meanwhile is placed but stays
  // inactive.
  if (kind == AdKind::Banner && bannerWanted_) placeBanner();
  call(s.events.loaded);
}

// Returns false in every case so show can pass it straight on. The closed event runs first, then
// the result callback gets Failed.
bool HouseAdNetwork::failShow(AdKind kind, const ResultCallback& onResult, const std::string& why) {
  logLine("house ads " + name() + ": " + toString(kind) + " not shown: " + why);
  // A show that fails still closes, so a game that paused for it goes on.
  call(slot(kind).events.closed);
  if (onResult) onResult(ShowResult::Failed);
  return false;
}

bool HouseAdNetwork::show(AdKind kind, ResultCallback onResult) {
  // A banner show only states a wish: it returns true even with nothing loaded, and onResult is
  // not called.
  if (kind == AdKind::Banner) {
    bannerWanted_ = true;
    bannerHidden_ = false;
    if (slot(kind).state == SlotState::Loaded) placeBanner();
    return true;
  }
  if (!isLoaded(kind)) return failShow(kind, onResult, "nothing loaded");
  if (showing_.active) return failShow(kind, onResult, "another ad is showing");
  if (settingText("result", "player") == "failed") {
    slot(kind).state = SlotState::Empty;
    if (options_.autoLoad) autoLoadAll();
    return failShow(kind, onResult, "the settings make it fail");
  }
  // Looked up before the slot is emptied, so a missing prefab leaves the ad loaded.
  GameObject* prefab = engine().prefab("HouseAdCard");
  if (!prefab) return failShow(kind, onResult, "the prefab HouseAdCard is missing");

  slot(kind).state = SlotState::Empty;  // this ad is used up
  showing_ = Showing{};
  showing_.active = true;
  showing_.kind = kind;
  showing_.secondsLeft = std::max(0.0f, platform().settings.getFloat(options_.settingsKey + ".showSeconds", 5));
  showing_.onResult = std::move(onResult);
  GameObject* card = engine().instantiate(prefab);
  engine().keepAcrossLoads(card);
  if (auto* c = card->getComponent<HouseAdCard>()) c->network = options_.settingsKey;
  showing_.card = card;
  // Must follow the emptying of the slot above, which would otherwise cancel the new request.
  if (options_.autoLoad) autoLoadAll();

  // Handlers run last, when showing_ and the card are complete, so one that asks about the ad or
  // closes it finds it in place.
  call(slot(kind).events.opened);
  if (kind == AdKind::Rewarded) call(slot(kind).events.started);
  return true;
}

// Callers check watched first, so the reward event comes at most once per ad. Under "skipped"
// nothing is marked, and an ad that has run down waits at 0 seconds for its close.
void HouseAdNetwork::reachEnd() {
  if (settingText("result", "player") == "skipped") return;  // never counts as watched
  showing_.watched = true;
  showing_.secondsLeft = 0;
  if (showing_.kind == AdKind::Rewarded) call(slot(AdKind::Rewarded).events.rewarded);
}

void HouseAdNetwork::closeShowing() {
  if (!showing_.active) return;
  if (!showing_.watched && settingText("result", "player") == "finished") reachEnd();
  // Moved out and reset before the callbacks, so a handler that starts another ad neither meets
  // "another ad is showing" nor has its new state wiped.
  Showing ended = std::move(showing_);
  showing_ = Showing{};
  if (GameObject* card = ended.card.get()) engine().destroy(card);
  call(slot(ended.kind).events.closed);
  // A rewarded video closed with 2 seconds left under "player" gives the closed event and then
  // Skipped, with no reward event.
  if (ended.onResult) ended.onResult(ended.watched ? ShowResult::Finished : ShowResult::Skipped);
}

void HouseAdNetwork::finishShowing() {
  if (!showing_.active) return;
  // Under "skipped" this marks nothing, and the close still reports Skipped.
  if (!showing_.watched) reachEnd();
  closeShowing();
}

void HouseAdNetwork::hide(AdKind kind) {
  if (kind != AdKind::Banner) return;
  bannerHidden_ = true;
  if (GameObject* b = banner_.get()) b->setActive(false);
}

void HouseAdNetwork::destroy(AdKind kind) {
  if (kind != AdKind::Banner) return;
  // Dropping the wish keeps a later load from putting the banner up by itself, and the empty slot
  // ends a load in progress.
  bannerWanted_ = false;
  slot(kind).state = SlotState::Empty;
  removeBanner();
}

void HouseAdNetwork::setBannerPosition(BannerPosition position) {
  bannerPosition_ = position;
  if (banner_) placeBanner();
}

bool HouseAdNetwork::bannerVisible() const {
  const GameObject* b = banner_.get();
  return b && b->activeSelf();
}

void HouseAdNetwork::removeBanner() {
  if (GameObject* b = banner_.get()) engine().destroy(b);
  banner_ = nullptr;
}

// The strip is the banner prefab's child "Strip": its anchors follow the banner position.
void HouseAdNetwork::placeBanner() {
  if (!banner_) {
    GameObject* prefab = engine().prefab("HouseAdBanner");
    if (!prefab) {
      logLine("house ads " + name() + ": banner not shown: the prefab HouseAdBanner is missing");
      return;
    }
    GameObject* b = engine().instantiate(prefab);
    engine().keepAcrossLoads(b);
    banner_ = b;
  }
  GameObject* b = banner_.get();
  b->setActive(!bannerHidden_);
  GameObject* strip = b->findChild("Strip");
  RectTransform* rect = strip ? strip->getComponent<RectTransform>() : nullptr;
  if (!rect) return;
  float x = 0.5f, y = 0;
  switch (bannerPosition_) {
    case BannerPosition::Top: x = 0.5f; y = 1; break;
    case BannerPosition::Bottom: x = 0.5f; y = 0; break;
    case BannerPosition::TopLeft: x = 0; y = 1; break;
    case BannerPosition::TopRight: x = 1; y = 1; break;
    case BannerPosition::BottomLeft: x = 0; y = 0; break;
    case BannerPosition::BottomRight: x = 1; y = 0; break;
    case BannerPosition::Center: x = 0.5f; y = 0.5f; break;
  }
  // TopRight gives x 1 and y 1, so the strip's own top right corner lies on its anchor point with
  // no offset.
  rect->anchorMin = rect->anchorMax = rect->pivot = Vec2{x, y};
  rect->anchoredPosition = Vec2{0, 0};
}

nlohmann::json HouseAdNetwork::describe() const {
  nlohmann::json j = {{"name", name()}, {"initialised", initialised_}, {"gameId", gameId_}};
  for (AdKind kind : kAllKinds) {
    const Slot& s = slot(kind);
    j[toString(kind)] = {{"state", stateName(static_cast<int>(s.state))}, {"unit", s.unit}};
  }
  // Comes after the loop, which assigns the whole "banner" object and would erase this entry.
  j["banner"]["visible"] = bannerVisible();
  if (showing_.active)
    j["showing"] = {{"kind", toString(showing_.kind)}, {"secondsLeft", showing_.secondsLeft},
                    {"watched", showing_.watched}};
  else
    j["showing"] = nullptr;
  return j;
}

}  // namespace rb
