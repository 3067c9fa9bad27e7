/*
 * Checks View and Affine2 by arithmetic alone, without a renderer. The view tests map points
 * between world units (y up) and pixels (y down) at two screen sizes, and compare the result with
 * screenFromWorld(), the matrix form of the same mapping. The Affine2 tests fix the order in which
 * a transform applies its parts and how inverse and product behave. Both halves share the
 * expectNear helper and no state.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/render/Affine2.h"
#include "engine/render/View.h"

namespace rb {
namespace {

void expectNear(Vec2 got, Vec2 want, float tolerance = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
}

struct ViewCase {
  std::string name;
  int width;
  int height;
  Vec2 center;
};

void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class ViewMapping : public ::testing::TestWithParam<ViewCase> {
 protected:
  View view() const {
    View v;
    v.center = GetParam().center;
    // Half the view's height in world units: 1080 px over 2 * 7 units is 77.14 px per unit.
    v.orthoSize = 7.0f;
    v.screenWidth = GetParam().width;
    v.screenHeight = GetParam().height;
    return v;
  }
};

TEST_P(ViewMapping, CentreCornersAndRoundTrip) {
  const View v = view();
  const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
  // The view is 14 units tall whatever the width; the width follows the aspect.
  EXPECT_FLOAT_EQ(v.pixelsPerUnit(), h / 14.0f);
  EXPECT_NEAR(v.halfWidth(), 7.0f * w / h, 1e-4f);
  const Vec2 c = v.center;
  expectNear(v.worldToScreen(c), {w / 2, h / 2});
  expectNear(v.worldToScreen(c + Vec2(-v.halfWidth(), 7)), {0, 0});
  expectNear(v.worldToScreen(c + Vec2(v.halfWidth(), -7)), {w, h});
  expectNear(v.worldToScreen(c + Vec2(v.halfWidth(), 7)), {w, 0});
  expectNear(v.screenToWorld({0, h}), c + Vec2(-v.halfWidth(), -7));
  // One world unit up is ppu pixels up the screen (smaller y).
  expectNear(v.worldToScreen(c + Vec2(0, 1)), {w / 2, h / 2 - v.pixelsPerUnit()});
  for (const Vec2 s : {Vec2(0, 0), Vec2(w, h), Vec2(13.5f, 977.25f), Vec2(w * 0.75f, 1)}) {
    expectNear(v.worldToScreen(v.screenToWorld(s)), s);
  }
  const Affine2 m = v.screenFromWorld();
  for (const Vec2 p : {Vec2(0, 0), Vec2(-3.5f, 2), Vec2(10, -6)}) expectNear(m.apply(p), v.worldToScreen(p));
}

INSTANTIATE_TEST_SUITE_P(Screens, ViewMapping,
                         ::testing::Values(ViewCase{"Hd1920x1080", 1920, 1080, {0, 0}},
                                           ViewCase{"Wide2340x1080", 2340, 1080, {0, 0}},
                                           ViewCase{"Wide2340x1080Moved", 2340, 1080, {3.25f, -1.5f}}),
                         [](const auto& info) { return info.param.name; });

TEST(View, KnownPointsAt2340x1080) {
  View v;
  v.screenWidth = 2340;
  v.screenHeight = 1080;
  v.center = {2, 1};
  // 1080 / 14 pixels per unit.
  expectNear(v.worldToScreen({3, 1}), {1170 + 1080.0f / 14.0f, 540});
  expectNear(v.worldToScreen({2, 8}), {1170, 0});
  // The left edge of the screen: 1170 px are 15.17 units, so x = 2 - 15.17 = -13.17.
  expectNear(v.screenToWorld({0, 540}), {2 - 1170 * 14.0f / 1080.0f, 1});
}

TEST(Affine2, TrsScalesThenRotatesThenMoves) {
  const Affine2 t = Affine2::fromTrs({5, -1}, 90.0f, {2, 3});
  // Scale and rotation leave the origin where it is, so this shows the translation alone.
  expectNear(t.apply({0, 0}), {5, -1});
  expectNear(t.apply({1, 0}), {5, 1});   // x scaled by 2, turned to +y
  expectNear(t.apply({0, 1}), {2, -1});  // y scaled by 3, turned to -x
  EXPECT_NEAR(t.maxScale(), 3.0f, 1e-5f);
}

TEST(Affine2, InverseAndComposition) {
  const Affine2 a = Affine2::fromTrs({1, 2}, 30.0f, {2, 0.5f});
  // The negative y scale makes this one a mirror, so the product is tested with a reflection too.
  const Affine2 b = Affine2::fromTrs({-3, 0.5f}, -75.0f, {1, -1});
  for (const Vec2 p : {Vec2(0, 0), Vec2(1.5f, -2), Vec2(-7, 3)}) {
    expectNear(a.inverse().apply(a.apply(p)), p);
    // The right-hand transform acts first.
    expectNear((a * b).apply(p), a.apply(b.apply(p)));
  }
  // Both axes lie along x, so the determinant is 1 * 0 - 2 * 0 = 0 and no inverse exists. The
  // fallback also drops the (4, 4) translation.
  const Affine2 flat{{1, 0}, {2, 0}, {4, 4}};
  expectNear(flat.inverse().apply({3, 3}), {3, 3});  // degenerate: identity, not NaN
}

}  // namespace
}  // namespace rb
