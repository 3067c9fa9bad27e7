#pragma once
// Ease curves for tweens: a progress in [0, 1] becomes the fraction of the way travelled.
// The numbers are stored in scene data, so they never change meaning.
#include <optional>
#include <string_view>

namespace rb {

enum class Ease {
  Linear = 0,
  QuadIn, QuadOut, QuadInOut,
  CubicIn, CubicOut, CubicInOut,
  QuartIn, QuartOut, QuartInOut,
  QuintIn, QuintOut, QuintInOut,
  SineIn, SineOut, SineInOut,
  ExpoIn, ExpoOut, ExpoInOut,
  CircIn, CircOut, CircInOut,
  BackIn, BackOut, BackInOut,
  ElasticIn, ElasticOut, ElasticInOut,
  BounceIn, BounceOut, BounceInOut,
};
inline constexpr int kEaseCount = 31;
constexpr int enumCount(Ease) { return kEaseCount; }

// 0 at progress 0 and 1 at progress 1 exactly; back and elastic overshoot in between.
// Progress outside [0, 1] is clamped; an unknown value eases linearly.
float easeProgress(Ease ease, float progress);

// "linear", "quadIn", "quadOut", "quadInOut", ... "bounceInOut".
std::string_view easeName(Ease ease);
std::optional<Ease> easeFromName(std::string_view name);

}  // namespace rb
