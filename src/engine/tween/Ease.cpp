/*
 * Turns a tween's progress into an eased fraction and translates between Ease values and the names
 * used for them. easeProgress clamps first and hands only what lies strictly between 0 and 1 to a
 * switch that picks the matching tweeny curve. Both name lookups share one table indexed by the
 * enum's number, so enum, table and switch have to change together.
 */
#include "engine/tween/Ease.h"

#include <tweeny/easing.h>

#include <array>

namespace rb {
namespace {

// easeName(Ease::CubicIn) reads entry 4, and easeFromName turns entry 4 back into CubicIn. An
// entry out of order would give a curve another curve's name.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "linear",
    "quadIn", "quadOut", "quadInOut",
    "cubicIn", "cubicOut", "cubicInOut",
    "quartIn", "quartOut", "quartInOut",
    "quintIn", "quintOut", "quintInOut",
    "sineIn", "sineOut", "sineInOut",
    "expoIn", "expoOut", "expoInOut",
    "circIn", "circOut", "circInOut",
    "backIn", "backOut", "backInOut",
    "elasticIn", "elasticOut", "elasticInOut",
    "bounceIn", "bounceOut", "bounceInOut",
};

template <class Curve>
float run(const Curve& curve, float t) {
  // From 0 to 1, the curve's output is the travelled fraction itself.
  return curve.run(t, 0.0f, 1.0f);
}

float eased(Ease ease, float t) {
  using E = tweeny::easing;
  switch (ease) {
    case Ease::Linear: return run(E::linear, t);
    case Ease::QuadIn: return run(E::quadraticIn, t);
    case Ease::QuadOut: return run(E::quadraticOut, t);
    case Ease::QuadInOut: return run(E::quadraticInOut, t);
    case Ease::CubicIn: return run(E::cubicIn, t);
    case Ease::CubicOut: return run(E::cubicOut, t);
    case Ease::CubicInOut: return run(E::cubicInOut, t);
    case Ease::QuartIn: return run(E::quarticIn, t);
    case Ease::QuartOut: return run(E::quarticOut, t);
    case Ease::QuartInOut: return run(E::quarticInOut, t);
    case Ease::QuintIn: return run(E::quinticIn, t);
    case Ease::QuintOut: return run(E::quinticOut, t);
    case Ease::QuintInOut: return run(E::quinticInOut, t);
    case Ease::SineIn: return run(E::sinusoidalIn, t);
    case Ease::SineOut: return run(E::sinusoidalOut, t);
    case Ease::SineInOut: return run(E::sinusoidalInOut, t);
    case Ease::ExpoIn: return run(E::exponentialIn, t);
    case Ease::ExpoOut: return run(E::exponentialOut, t);
    case Ease::ExpoInOut: return run(E::exponentialInOut, t);
    case Ease::CircIn: return run(E::circularIn, t);
    case Ease::CircOut: return run(E::circularOut, t);
    case Ease::CircInOut: return run(E::circularInOut, t);
    case Ease::BackIn: return run(E::backIn, t);
    case Ease::BackOut: return run(E::backOut, t);
    case Ease::BackInOut: return run(E::backInOut, t);
    case Ease::ElasticIn: return run(E::elasticIn, t);
    case Ease::ElasticOut: return run(E::elasticOut, t);
    case Ease::ElasticInOut: return run(E::elasticInOut, t);
    case Ease::BounceIn: return run(E::bounceIn, t);
    case Ease::BounceOut: return run(E::bounceOut, t);
    case Ease::BounceInOut: return run(E::bounceInOut, t);
  }
  // Reached by a number that matches no enumerator; unchanged progress is linear motion.
  return t;
}

}  // namespace

float easeProgress(Ease ease, float progress) {
  // Testing progress <= 0 instead would let NaN through both clamps and into the curve.
  if (!(progress > 0.0f)) return 0.0f;  // NaN too
  if (progress >= 1.0f) return 1.0f;
  // The exponential curves never quite reach their ends; the clamps above pin them.
  return eased(ease, progress);
}

std::string_view easeName(Ease ease) {
  const int i = static_cast<int>(ease);
  // The range is tested before indexing; the fallback name agrees with how eased treats an unknown
  // value.
  return i >= 0 && i < kEaseCount ? kNames[i] : std::string_view("linear");
}

std::optional<Ease> easeFromName(std::string_view name) {
  // The match is exact and case-sensitive: "QuadIn" finds nothing.
  for (int i = 0; i < kEaseCount; ++i)
    if (kNames[i] == name) return static_cast<Ease>(i);
  return std::nullopt;
}

}  // namespace rb
