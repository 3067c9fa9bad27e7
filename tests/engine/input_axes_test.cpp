// The two stick axes: keys, the game controller's stick, the driver's stick and the
// on-screen joystick, in that order of precedence from last to first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace rb {
namespace {

// Reads go through Input's static functions, so the test's own Input object must still be alive
// when this is called. The label tells apart the steps of a test that calls it repeatedly.
void expectAxes(Vec2 want, const char* what) {
  EXPECT_NEAR(Input::axis("Horizontal"), want.x, 1e-4f) << what;
  EXPECT_NEAR(Input::axis("Vertical"), want.y, 1e-4f) << what;
}

// The name becomes the suffix of the generated test, so it must be unique in its list and hold
// only letters, digits or underscores.
struct KeyCase {
  std::string name;
  std::vector<Key> held;
  Vec2 axes;
};

class KeyAxes : public ::testing::TestWithParam<KeyCase> {};

// Keys are set before beginFrame and the axes read after it. The second half releases the same
// keys to show that nothing stays behind in the axes.
TEST_P(KeyAxes, HeldKeysGiveTheAxes) {
  Input in;
  for (Key k : GetParam().held) in.setKey(k, true);
  in.beginFrame();
  expectAxes(GetParam().axes, "held");
  for (Key k : GetParam().held) in.setKey(k, false);
  in.beginFrame();
  expectAxes({0, 0}, "after release");
}

// One over the square root of two: D and W together give (1, 1), whose length is 1.41421, so each
// part becomes 0.70711 once the length is brought back to 1.
constexpr float kDiag = 0.70710678f;
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyAxes,
    ::testing::Values(KeyCase{"None", {}, {0, 0}}, KeyCase{"D", {Key::D}, {1, 0}},
                      KeyCase{"Left", {Key::Left}, {-1, 0}}, KeyCase{"W", {Key::W}, {0, 1}},
                      KeyCase{"SAndDown", {Key::S, Key::Down}, {0, -1}},
                      KeyCase{"DiagonalIsNormalised", {Key::D, Key::W}, {kDiag, kDiag}},
                      KeyCase{"ArrowDiagonal", {Key::Left, Key::Down}, {-kDiag, -kDiag}},
                      KeyCase{"OppositesCancel", {Key::A, Key::D}, {0, 0}}),
    [](const auto& info) { return info.param.name; });

// Builds the event SDL would send for a stick deflection from -1 to 1. Scaling by 32767 keeps both
// ends inside a Sint16, where 1 * 32768 would not fit.
SDL_Event padAxis(SDL_GameControllerAxis axis, float unit) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = static_cast<Sint16>(unit * 32767.0f);
  return e;
}

struct PadCase {
  std::string name;
  Vec2 raw;  // y up
  Vec2 axes;
};

class PadAxes : public ::testing::TestWithParam<PadCase> {};

TEST_P(PadAxes, LeftStickWithDeadZone) {
  Input in;
  in.handleSdlEvent(padAxis(SDL_CONTROLLER_AXIS_LEFTX, GetParam().raw.x));
  in.handleSdlEvent(padAxis(SDL_CONTROLLER_AXIS_LEFTY, -GetParam().raw.y));  // SDL's y runs down
  in.beginFrame();
  EXPECT_NEAR(Input::axis("Horizontal"), GetParam().axes.x, 2e-4f);
  EXPECT_NEAR(Input::axis("Vertical"), GetParam().axes.y, 2e-4f);
}

INSTANTIATE_TEST_SUITE_P(Pad, PadAxes,
                         ::testing::Values(PadCase{"Rest", {0, 0}, {0, 0}},
                                           PadCase{"InsideDeadZone", {0.12f, -0.1f}, {0, 0}},
                                           PadCase{"FullRight", {1, 0}, {1, 0}},
                                           PadCase{"FullUp", {0, 1}, {0, 1}},
                                           PadCase{"HalfWayRescaled", {0.6f, 0}, {0.5f, 0}},
                                           PadCase{"DiagonalKeepsDirection", {0.6f, 0.8f}, {0.6f, 0.8f}}),
                         [](const auto& info) { return info.param.name; });

// One Input lives through the whole test and each source stays set until it is cleared, so every
// step depends on what the steps before it left behind.
TEST(AxesPrecedence, ScreenStickThenDriverStickOverKeysOverController) {
  Input in;
  in.setControllerStick({-1, 0});
  in.beginFrame();
  expectAxes({-1, 0}, "controller alone");

  in.setKey(Key::W, true);
  in.beginFrame();
  expectAxes({0, 1}, "keys over the controller");

  // No beginFrame follows here: the on-screen stick has to show in the axes at once, both when
  // touched and when released.
  in.setOnScreenStick({0.3f, -0.4f}, true);
  expectAxes({0.3f, -0.4f}, "the touched joystick over keys");
  in.setOnScreenStick({}, false);
  expectAxes({0, 1}, "released joystick hands back to keys");

  in.setStickOverride({0.25f, 0.5f});
  in.beginFrame();
  in.setOnScreenStick({0.9f, 0}, true);
  expectAxes({0.25f, 0.5f}, "the driver's stick over everything");
  in.setOnScreenStick({}, false);

  in.setStickOverride({3, -7});
  in.beginFrame();
  expectAxes({1, -1}, "driver's stick clamped");

  // W is still held from the earlier step, and so is the controller's (-1, 0), so the expected (0,
  // 1) also shows that keys still win over the controller.
  in.setStickOverride({0, 0});
  in.beginFrame();
  expectAxes({0, 1}, "(0, 0) hands the axes back");
}

TEST(AxesPrecedence, UnknownAxisReadsZeroAndIsLoggedOnce) {
  setLogEcho(false);
  // Throws away lines logged by earlier tests, which would otherwise spoil the count of one below.
  takeLogLines();
  Input in;
  // Holding D keeps a real axis away from zero, so a zero for the unknown name cannot simply come
  // from an input at rest.
  in.setKey(Key::D, true);
  in.beginFrame();
  EXPECT_EQ(Input::axis("Jump"), 0);
  EXPECT_EQ(Input::axis("Jump"), 0);
  const auto lines = takeLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Jump"), std::string::npos);
}

}  // namespace
}  // namespace rb
