#pragma once
// The game's two ad networks: the first serves banners, interstitials and rewarded videos;
// the second is the fallback for interstitials and rewarded videos. Both are our house
// networks (HouseAdNetwork) unless a real SDK is installed in their place.
#include <memory>

#include "services/ads/AdNetwork.h"

namespace rb {

class HouseAdNetwork;

namespace ads {

inline constexpr const char* kFirstName = "Kelvo";
inline constexpr const char* kSecondName = "Surit";

AdNetwork& first();
AdNetwork& second();
// The house network in that place, or null when a real SDK was installed there.
HouseAdNetwork* firstHouse();
HouseAdNetwork* secondHouse();

// Puts another implementation in place (null puts a fresh house network back).
void installFirst(std::unique_ptr<AdNetwork> network);
void installSecond(std::unique_ptr<AdNetwork> network);
// Fresh house networks in both places: nothing initialised, loaded or showing.
void reset();

// One frame for the house networks (AdsIds calls it every frame).
void tick(float unscaledSeconds);

}  // namespace ads
}  // namespace rb
