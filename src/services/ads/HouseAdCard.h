#pragma once
// The face of a full-screen house ad (the prefab "HouseAdCard"): it shows the countdown of the
// ad its network is showing, and its close control ends the ad. The network makes and removes
// the card; the card keeps no state of its own.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/UIText.h"

namespace rb {

class HouseAdNetwork;

class HouseAdCard : public Component {
  RB_COMPONENT(HouseAdCard)
public:
  std::string network;          // the settings key of its network, set when it is shown
  Handle<UIText> countdownText;  // "Reward in 3", "Reward earned", "Close in 2"
  Handle<GameObject> closeButton;  // shown once the ad may be closed
  Handle<UIText> closeText;

  void update() override;
  // The player's close.
  void Close();

private:
  HouseAdNetwork* owner() const;
};

}  // namespace rb
