// The computer fighter's movement pivot: points at the enemy, spins toward the ground first,
// points again for 0.2 seconds; BOT's 0.4 write flips the spin and re-draws its speed.
#include <gtest/gtest.h>

#include <cmath>

#include "fight/BotMovePivot.h"
#include "fight/fixtures/FightScene.h"

namespace rb::test {
namespace {

class FighterPivot : public FightSceneTest {
protected:
  void loadPivot(Vec2 enemyAt) {
    load({{{"name", "Me"}, {"position", {0, 0}}},
          {{"name", "Enemy"}, {"position", {enemyAt.x, enemyAt.y}}},
          {{"name", "Pivot"},
           {"components", {{{"type", "BotMovePivot"}, {"target", {{"ref", "Enemy"}}}, {"pivot", {{"ref", "Pivot/Point"}}}}}},
           {"children", {{{"name", "Point"}, {"position", {0, 0, 2}}}}}}});
    pivot_ = on<BotMovePivot>("Pivot");
    pivot_->SetParent(find("Me"));
  }
  // Direction from the fighter to the steering point, degrees counter-clockwise from +x.
  float pointing() const {
    const Vec2 d = find("Pivot/Point")->position().xy() - find("Me")->position().xy();
    return std::atan2(d.y, d.x) * kRadToDeg;
  }
  static float turn(float from, float to) {
    float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
    return d;
  }
  BotMovePivot* pivot_ = nullptr;
};

TEST_F(FighterPivot, PointsHalfASecondSpinsFourHundredEightyDegreesThenPointsAgain) {
  loadPivot({10, 0});
  int pointing1 = 0, spinning = 0, pointing2 = 0;
  float spun = 0, last = 0;
  bool wasSpinning = false;
  for (int frame = 0; frame < 200 && !(pointing2 > 0 && pivot_->phaseTimer() < 0); ++frame) {
    frames(1);
    const float now = pointing();
    // The frame that ends a spin has turned once more before its timer went back to 0.2.
    const bool turned = pivot_->phaseTimer() < 0 || wasSpinning;
    if (turned) {
      if (spinning == 0) {
        EXPECT_LT(now, 0) << "side 0 turns toward the ground, clockwise on the right";
      }
      spun += turn(last, now);
      ++spinning;
    } else {
      EXPECT_NEAR(now, 0, 0.01f) << "frame " << frame;
      (spinning == 0 ? pointing1 : pointing2) += 1;
    }
    wasSpinning = pivot_->phaseTimer() < 0;
    last = now;
  }
  EXPECT_NEAR(pointing1 * 0.02f, 0.5f, 0.021f);
  // 1.6 seconds give or take the frames at either end; 300 degrees for every second of it.
  EXPECT_NEAR(spinning * 0.02f, 1.6f, 0.07f);
  EXPECT_NEAR(-spun, 300 * spinning * 0.02f, 0.5f);
  EXPECT_NEAR(pointing2 * 0.02f, 0.2f, 0.021f);
  EXPECT_EQ(pivot_->spinSpeed(), 300);
}

TEST_F(FighterPivot, SpinSideDecidesWhichWayTheFirstTurnGoes) {
  struct Case {
    const char* what;
    Vec2 enemy;
    bool flip;        // a 0.4 write first: side 1
    bool downward;    // the steering point first moves below the fighter
  };
  const Case cases[] = {{"enemy right, side 0", {10, 0}, false, true},
                        {"enemy left, side 0", {-10, 0}, false, true},
                        {"enemy right, side 1", {10, 0}, true, false},
                        {"enemy left, side 1", {-10, 0}, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    loadPivot(c.enemy);
    frames(1);
    if (c.flip) pivot_->SetMove(BotMovePivot::kReAim);
    while (pivot_->phaseTimer() > 0) frames(1);
    EXPECT_EQ(pivot_->spinSide(), c.flip ? 1 : 0);
    EXPECT_EQ(find("Pivot/Point")->position().y < 0, c.downward);
  }
}

TEST_F(FighterPivot, ReAimWriteFlipsTheSideAndDrawsANewSpeedEachTime) {
  loadPivot({10, 0});
  frames(1);
  int side = pivot_->spinSide();
  bool varied = false;
  for (int i = 0; i < 20; ++i) {
    pivot_->SetMove(BotMovePivot::kReAim);
    const float before = pivot_->spinSpeed();
    frames(1);
    EXPECT_EQ(pivot_->spinSide(), 1 - side);
    side = pivot_->spinSide();
    const float s = pivot_->spinSpeed();
    EXPECT_GE(s, 20);
    EXPECT_LT(s, 470);
    EXPECT_EQ(s, std::floor(s));
    varied = varied || s != before;
  }
  EXPECT_TRUE(varied);

  // The spin length follows the speed: 3.1 - 0.005 x speed seconds.
  while (pivot_->phaseTimer() > 0) frames(1);
  const float expected = 3.1f - 0.005f * pivot_->spinSpeed();
  int spinning = 0;
  while (pivot_->phaseTimer() <= 0 && spinning < 400) {
    frames(1);
    ++spinning;
  }
  EXPECT_NEAR(spinning * 0.02f, expected, 0.07f);
}

TEST_F(FighterPivot, RidesOnItsBodyAndGoesWithIt) {
  loadPivot({10, 0});
  find("Pivot")->getComponent<BotMovePivot>()->target.reset();
  const Quat turned = find("Pivot")->rotation();
  find("Me")->setPosition({3, 4, 0});
  frames(60);
  EXPECT_EQ(find("Pivot")->position(), Vec3(3, 4, 0));
  EXPECT_EQ(find("Pivot")->rotation(), turned) << "no target: it neither points nor spins";
  engine_.destroy(find("Me"));
  frames(2);
  EXPECT_EQ(find("Pivot"), nullptr);
}

}  // namespace
}  // namespace rb::test
