#pragma once
// The reward of the revive offer's "b_receiveRevive" button: once its rewarded video has been
// watched (the named message "VideoWatches" reaches the button), the hero gets back up at
// full health and the offer closes.
#include "engine/core/Component.h"

namespace rb {

class ReviveReward : public Component {
  RB_COMPONENT(ReviveReward)
public:
  void VideoWatches();
};

}  // namespace rb
