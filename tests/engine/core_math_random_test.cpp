// Transforms about arbitrary axes and the random ranges.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"

namespace rb {
namespace {

void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Transform, EulerRoundTripAndOwnAxes) {
  const Vec3 cases[] = {{0, 0, 30}, {10, 20, 30}, {-45, 90 - 1, 0}, {0, 180, 270}, {80, -30, 200}};
  for (const Vec3& e : cases) {
    const Quat q = Quat::euler(e);
    // Not the same numbers necessarily, but the same rotation.
    EXPECT_LT(angleBetween(Quat::euler(q.eulerAngles()), q), 0.05f) << e.x << " " << e.y << " " << e.z;
  }
  const Quat z90 = Quat::euler(0, 0, 90);
  expectNear(z90 * Vec3{1, 0, 0}, {0, 1, 0});
  expectNear(Quat::euler(0, 90, 0) * Vec3{0, 0, 1}, {1, 0, 0});
  expectNear(Quat::euler(90, 0, 0) * Vec3{0, 1, 0}, {0, 0, 1});
}

TEST(Transform, LookAtRotateAndTranslateOnOwnAxes) {
  Engine engine(EngineConfig{"", 1});
  GameObject* o = engine.createObject("o");
  o->setPosition({1, 1, 0});
  o->lookAt({1, 5, 0});
  expectNear(o->forward(), {0, 1, 0});
  o->lookAt({4, 5, 0});  // 3-4-5
  expectNear(o->forward(), {0.6f, 0.8f, 0});

  GameObject* p = engine.createObject("p");
  p->rotate({0, 0, 1}, 90);
  p->translate({2, 0, 0});  // along its own right axis, which now points up
  expectNear(p->position(), {0, 2, 0});
  p->rotate({1, 0, 0}, 90);  // about its own right axis (world +y)
  // Forward (+z) turned 90 degrees about world +y points along +x.
  expectNear(p->forward(), {1, 0, 0});
  expectNear(p->right(), {0, 1, 0});
  p->translate({0, 0, 1}, Space::World);
  expectNear(p->position(), {0, 2, 1});
}

TEST(RandomRanges, IntegerExcludesTheTopRealIncludesBothEnds) {
  Random r(42);
  std::set<int> seen;
  for (int i = 0; i < 5000; ++i) {
    const int v = r.range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(r.range(5, 5), 5) << "an empty range answers its start";
  EXPECT_EQ(r.range(-2, -1), -2);
  float lo = 1, hi = 0;
  for (int i = 0; i < 200000; ++i) {
    const float v = r.range(0.0f, 1.0f);
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, 1e-4f);
  EXPECT_GT(hi, 1 - 1e-4f);
  Random a(9), b(9);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.next(), b.next()) << "a seed fixes the sequence";
}

}  // namespace
}  // namespace rb
