/*
 * Keeps a full-screen ad's card in step with the network that shows it. Each frame owner() finds
 * that network by its settings key, and update derives the text and the close control from its
 * countdown; Close passes the player's wish back.
 */
#include "services/ads/HouseAdCard.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "services/ads/AdNetworks.h"
#include "services/ads/HouseAdNetwork.h"

namespace rb {

RB_REGISTER(HouseAdCard) {
  t.field("network", &HouseAdCard::network)
      .field("countdownText", &HouseAdCard::countdownText)
      .field("closeButton", &HouseAdCard::closeButton)
      .field("closeText", &HouseAdCard::closeText)
      .op("Close", &HouseAdCard::Close);
}

HouseAdNetwork* HouseAdCard::owner() const {
  // Yields null once the ad has ended, so a card that still gets a frame does nothing.
  for (HouseAdNetwork* n : {ads::firstHouse(), ads::secondHouse()})
    if (n && n->settingsKey() == network && n->showing()) return n;
  return nullptr;
}

void HouseAdCard::update() {
  const HouseAdNetwork* n = owner();
  if (!n) return;
  const bool rewarded = n->showingKind() == AdKind::Rewarded;
  // Rounded up, so 2.1 seconds read as 3 and 0 does not appear while time remains.
  const int seconds = static_cast<int>(std::ceil(n->secondsLeft()));
  std::string line;
  if (n->watchedToEnd()) line = rewarded ? "Reward earned!" : "Thanks for watching";
  else line = std::string(rewarded ? "Reward in " : "Close in ") + std::to_string(seconds);
  if (UIText* t = countdownText.get()) t->text = line;
  // A rewarded video may be left early (it then pays nothing); an interstitial runs its time.
  const bool closable = n->watchedToEnd() || rewarded;
  if (GameObject* b = closeButton.get()) b->setActive(closable);
  if (UIText* t = closeText.get()) t->text = n->watchedToEnd() || !rewarded ? "X" : "Skip";
}

void HouseAdCard::Close() {
  if (HouseAdNetwork* n = owner()) n->closeShowing();
}

}  // namespace rb
