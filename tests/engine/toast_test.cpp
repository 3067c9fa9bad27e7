// The toast: its life in unscaled time, replacement, and what it draws.
#include "engine/device/Toast.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer2D.h"

namespace rb {
namespace {

// A real Engine is run in fixed steps of 1/16 s, and the toast is checked from two sides: the
// state that Toast::current() returns and the pixels its screen layer draws. The toast is reached
// through static functions, not through the engine, so one test could leave it for the next. The
// fixture therefore clears it before and after each test. Times are built from Toast::kHoldSeconds
// and Toast::kFadeSeconds, so most steps follow a change to either constant.
constexpr float kFrame = 1.0f / 16;

class ToastTest : public ::testing::Test {
protected:
  void SetUp() override {
    setLogEcho(false);
    Toast::clear();
    // Drops lines left by earlier tests, so a test that counts log lines sees just its own.
    takeLogLines();
  }
  void TearDown() override { Toast::clear(); }
  void run(float seconds) {
    // Rounds to whole frames: 1.5 s is 24 frames, and less than half a frame runs none.
    for (long n = std::lround(seconds / kFrame); n > 0; --n) engine_.runFrame(kFrame);
  }
  static ScreenLayer* toastLayer() {
    // The layer is known by its order alone. The result is null when no toast layer exists, which
    // the drawing test relies on once the toast has gone.
    for (ScreenLayer* l : ScreenLayer::all())
      if (l->order() == Toast::kOrder) return l;
    return nullptr;
  }

  Engine engine_{EngineConfig{"", 5}};
};

TEST_F(ToastTest, HoldsThenFadesThenIsGoneInUnscaledTime) {
  engine_.time().timeScale = 0;  // a paused game still lets its toast go
  showToast("Sorry, Not Network Connection");
  const float life = Toast::kHoldSeconds + Toast::kFadeSeconds;
  ToastState s = Toast::current();
  EXPECT_EQ(s.text, "Sorry, Not Network Connection");
  EXPECT_TRUE(s.visible());
  EXPECT_FLOAT_EQ(s.remaining, life);
  EXPECT_FLOAT_EQ(s.alpha, 1);

  run(1.5f);
  s = Toast::current();
  EXPECT_FLOAT_EQ(s.alpha, 1);
  EXPECT_NEAR(s.remaining, life - 1.5f, 1e-4f);

  // The 1.5 s already run is taken off, so this stops half-way through the fade. Rounding to whole
  // frames can shift that moment, hence the wide tolerance on alpha.
  run(Toast::kHoldSeconds - 1.5f + Toast::kFadeSeconds / 2);
  s = Toast::current();
  EXPECT_TRUE(s.visible());
  EXPECT_NEAR(s.alpha, 0.5f, 0.1f);

  // The extra frame makes up for rounding that could leave the toast just short of its end.
  run(Toast::kFadeSeconds / 2 + kFrame);
  s = Toast::current();
  EXPECT_FALSE(s.visible());
  EXPECT_EQ(s.text, "");
  EXPECT_EQ(s.alpha, 0);
}

TEST_F(ToastTest, ANewToastReplacesTheOldOneAndStartsAfresh) {
  showToast("first");
  run(1.5f);
  showToast("second");
  EXPECT_EQ(Toast::current().text, "second");
  // The second toast is now 0.25 s short of its fade, so full alpha shows that its hold began
  // anew.
  run(Toast::kHoldSeconds - 0.25f);  // the first would have gone by now
  EXPECT_EQ(Toast::current().text, "second");
  EXPECT_FLOAT_EQ(Toast::current().alpha, 1);
  const auto log = takeLogLines();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1], "toast: second");
}

TEST_F(ToastTest, DrawsADarkPanelWithLightTextLowInTheMiddleAndNothingOnceGone) {
  auto r = Renderer2D::createOffscreen(400, 300);
  ASSERT_NE(r, nullptr);
  // Mid-grey lies between the two thresholds below, 60 and 220, so the bare background counts as
  // neither dark nor light.
  const Color grey{0.5f, 0.5f, 0.5f, 1};
  const Rgba8 bg = toRgba8(grey);
  // Dark and light pixels below the middle of the screen; anything touched above it.
  struct Look {
    int dark = 0, light = 0, touchedAbove = 0, darkest = 255;
  };
  auto look = [&] {
    r->beginFrame(grey);
    ScreenLayer* layer = toastLayer();
    // With no layer the frame holds just the clear colour, which is what the last look expects.
    if (layer) layer->drawScreen(*r);
    Look l;
    for (int y = 0; y < r->height(); ++y)
      for (int x = 0; x < r->width(); ++x) {
        const Rgba8 p = r->readPixel(x, y);
        if (y < r->height() / 2) {
          // Adds one for a pixel that differs from the background in at least one channel.
          l.touchedAbove += p.r != bg.r || p.g != bg.g || p.b != bg.b;
          continue;
        }
        if (p.r < 60) ++l.dark;
        if (p.r > 220) ++l.light;
        l.darkest = std::min<int>(l.darkest, p.r);
      }
    r->endFrame();
    return l;
  };

  showToast("Saved!");
  ASSERT_NE(toastLayer(), nullptr);
  const Look shown = look();
  EXPECT_GT(shown.dark, 500);  // the panel
  EXPECT_GT(shown.light, 10);  // the letters
  EXPECT_EQ(shown.touchedAbove, 0);
  // Row 150 belongs to the lower half, so touchedAbove does not cover it. This shows that the
  // panel starts below the exact centre.
  const Rgba8 centre = r->readPixel(200, 150);
  EXPECT_EQ(centre.r, bg.r);

  run(Toast::kHoldSeconds + Toast::kFadeSeconds / 2);
  const Look fading = look();
  EXPECT_GT(fading.darkest, shown.darkest + 20);  // the panel lets more grey through

  // Half the fade was left, so a whole fade's time runs well past the end.
  run(Toast::kFadeSeconds);
  const Look gone = look();
  EXPECT_EQ(gone.dark + gone.light + gone.touchedAbove, 0);
  EXPECT_EQ(gone.darkest, bg.r);
}

}  // namespace
}  // namespace rb
