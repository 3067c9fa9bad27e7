/*
 * Owns the two ad networks and lets either be replaced at run time. Each lives in a static slot,
 * built on first use, that the accessors, installers and tick all go through.
 */
#include "services/ads/AdNetworks.h"

#include "services/ads/HouseAdNetwork.h"

namespace rb::ads {
namespace {

std::unique_ptr<AdNetwork> makeFirst() {
  return std::make_unique<HouseAdNetwork>(HouseAdNetwork::Options{kFirstName, "ads.first", false, false});
}
std::unique_ptr<AdNetwork> makeSecond() {
  return std::make_unique<HouseAdNetwork>(HouseAdNetwork::Options{kSecondName, "ads.second", true, true});
}

// Returning the pointer by reference lets installFirst replace the network in place.
std::unique_ptr<AdNetwork>& firstSlot() {
  static std::unique_ptr<AdNetwork> n = makeFirst();
  return n;
}
std::unique_ptr<AdNetwork>& secondSlot() {
  static std::unique_ptr<AdNetwork> n = makeSecond();
  return n;
}

}  // namespace

// The reference is valid only until the next install or reset, which destroys the old network, so
// fetch it anew instead of keeping it.
AdNetwork& first() { return *firstSlot(); }
AdNetwork& second() { return *secondSlot(); }
HouseAdNetwork* firstHouse() { return dynamic_cast<HouseAdNetwork*>(firstSlot().get()); }
HouseAdNetwork* secondHouse() { return dynamic_cast<HouseAdNetwork*>(secondSlot().get()); }

// Null is swapped for a fresh house network, so the slot is never empty and first() can
// dereference it unchecked.
void installFirst(std::unique_ptr<AdNetwork> network) { firstSlot() = network ? std::move(network) : makeFirst(); }
void installSecond(std::unique_ptr<AdNetwork> network) { secondSlot() = network ? std::move(network) : makeSecond(); }

void reset() {
  installFirst(nullptr);
  installSecond(nullptr);
}

void tick(float unscaledSeconds) {
  // The cast gives null for any other implementation, which therefore gets no tick from here.
  if (HouseAdNetwork* n = firstHouse()) n->tick(unscaledSeconds);
  if (HouseAdNetwork* n = secondHouse()) n->tick(unscaledSeconds);
}

}  // namespace rb::ads
