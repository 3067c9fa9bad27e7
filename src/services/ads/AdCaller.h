#pragma once
// Interstitials between screens. Enabling an object that carries this shows one and reports it;
// the static calls serve buttons that show one without a report.
#include "engine/core/Component.h"

namespace rb {

class AdCaller : public Component {
  RB_COMPONENT(AdCaller)
public:
  void onEnable() override;

  // Shows an interstitial from either network when one is ready; no report.
  static void callads();
  // Shows a first-network interstitial when one is ready.
  static void pausecallads();
};

}  // namespace rb
