// Ease curves: exact ends, values known from the curves' formulas, and In/Out mirroring.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"

namespace rb {
namespace {

struct Family {
  const char* name;
  Ease in, out, inOut;
  float inAtHalf;  // the In curve at progress 0.5, worked out by hand
  bool inOutIsSqueezedIn = true;  // back and elastic use a wider curve for InOut
};

// Sine: 1 - cos(pi/4). Circ: 1 - sqrt(3/4). Back (overshoot 1.70158): 0.25 * (2.70158 * 0.5 - 1.70158).
// Elastic (period 0.3): -(2^-5 * sin(-0.575 * 2pi / 0.3)) = -(2^-5 * sin(pi/6)).
// Bounce: 1 - bounceOut(0.5) = 1 - (7.5625 * (0.5 - 1.5/2.75)^2 + 0.75).
const Family kFamilies[] = {
    {"quad", Ease::QuadIn, Ease::QuadOut, Ease::QuadInOut, 0.25f},
    {"cubic", Ease::CubicIn, Ease::CubicOut, Ease::CubicInOut, 0.125f},
    {"quart", Ease::QuartIn, Ease::QuartOut, Ease::QuartInOut, 0.0625f},
    {"quint", Ease::QuintIn, Ease::QuintOut, Ease::QuintInOut, 0.03125f},
    {"sine", Ease::SineIn, Ease::SineOut, Ease::SineInOut, 0.2928932f},
    {"expo", Ease::ExpoIn, Ease::ExpoOut, Ease::ExpoInOut, 0.03125f},
    {"circ", Ease::CircIn, Ease::CircOut, Ease::CircInOut, 0.1339746f},
    {"back", Ease::BackIn, Ease::BackOut, Ease::BackInOut, -0.0876975f, false},
    {"elastic", Ease::ElasticIn, Ease::ElasticOut, Ease::ElasticInOut, -0.015625f, false},
    {"bounce", Ease::BounceIn, Ease::BounceOut, Ease::BounceInOut, 0.234375f},
};

TEST(Ease, EveryCurveIsExactlyZeroAtTheStartAndOneAtTheEnd) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(easeName(e)));
    EXPECT_EQ(easeProgress(e, 0), 0.0f);
    EXPECT_EQ(easeProgress(e, 1), 1.0f);
    EXPECT_EQ(easeProgress(e, -0.5f), 0.0f);
    EXPECT_EQ(easeProgress(e, 2), 1.0f);
    EXPECT_EQ(easeProgress(e, NAN), 0.0f);
  }
}

TEST(Ease, CurvesHaveTheirShapes) {
  EXPECT_FLOAT_EQ(easeProgress(Ease::Linear, 0.3f), 0.3f);
  for (const Family& f : kFamilies) {
    SCOPED_TRACE(f.name);
    EXPECT_NEAR(easeProgress(f.in, 0.5f), f.inAtHalf, 1e-5f);
    EXPECT_NEAR(easeProgress(f.inOut, 0.5f), 0.5f, 1e-5f);
    for (const float t : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
      // Out is In played backwards; InOut is In squeezed into the first half.
      EXPECT_NEAR(easeProgress(f.out, t), 1 - easeProgress(f.in, 1 - t), 1e-4f) << "t " << t;
      if (f.inOutIsSqueezedIn && t < 0.5f) {
        EXPECT_NEAR(easeProgress(f.inOut, t / 2), easeProgress(f.in, t) / 2, 1e-4f) << "t " << t;
      }
    }
  }
}

TEST(Ease, NamesRoundTrip) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    EXPECT_EQ(easeFromName(easeName(e)), e) << easeName(e);
  }
  EXPECT_EQ(easeName(Ease::ElasticInOut), "elasticInOut");
  EXPECT_FALSE(easeFromName("easeInQuad").has_value());
  EXPECT_FALSE(easeFromName("").has_value());
}

}  // namespace
}  // namespace rb
