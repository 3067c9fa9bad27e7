#pragma once
// A short message over everything: a dark rounded panel with white bold text at the bottom
// centre of the screen. It stays for kHoldSeconds of unscaled time, fades out over
// kFadeSeconds, and a new toast replaces the one showing.
#include <string>
#include <string_view>

#include "engine/graphics/ScreenLayer.h"

namespace rb {

struct ToastState {
  std::string text;      // empty when no toast shows
  float remaining = 0;   // seconds until it is gone
  float alpha = 0;       // 1 while held, falling to 0 through the fade
  bool visible() const { return remaining > 0; }
};

class Toast : public ScreenLayer {
public:
  static constexpr float kHoldSeconds = 2.0f;
  static constexpr float kFadeSeconds = 0.4f;
  static constexpr int kOrder = 100000;  // above every canvas

  static void show(std::string_view text);
  static ToastState current();
  static void clear();

  int order() const override { return kOrder; }
  void drawScreen(Renderer2D& renderer) override;

private:
  Toast();
  static Toast& instance();

  std::string text_;
  double shownAt_ = 0;  // unscaled engine time
};

// Shows text as a toast (see Toast).
void showToast(std::string_view text);

}  // namespace rb
