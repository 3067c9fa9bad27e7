#pragma once
// Fits the interface to the screen's shape: a screen at least 1.9 times as wide as it is tall
// (a 19.5:9 phone) scales the interface by its height, anything squarer by its width. Its
// buttons open the privacy policy ("url.privacy") and the store page ("url.store").
#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"

namespace rb {

class CanvasSetting : public Component {
  RB_COMPONENT(CanvasSetting)
public:
  static constexpr float kWideRatio = 1.9f;
  Handle<Canvas> canvas;  // the scaler on the same object when scene data leaves it empty

  void awake() override;
  void pp();
  void rateUs();

  // Width over height rounded to 2 decimals; 1 (match width) or 0.
  static float ratioOf(int width, int height);
  static float matchFor(int width, int height);
};

}  // namespace rb
