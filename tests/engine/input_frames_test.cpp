// Input frame edges: whatever arrives between two frames, each frame shows at most one edge
// per button, so a quick tap is a down in one frame and an up in the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/graphics/Screen.h"
#include "engine/input/Input.h"

namespace rb {
namespace {

// Drives an Input with made-up events and checks what its static reads report after beginFrame().
// Events wait in a queue until beginFrame() brings them into the current frame, so a test feeds
// first, then begins a frame, then reads. One table of press and release sequences runs over three
// kinds of button, with feed() and read() turning a Channel into the matching calls. The later
// tests build SDL events by hand, pass them to handleSdlEvent() and read the result the same way.
enum class Channel { Pointer, Key, Secondary };
enum class Act { Press, Release };

struct Edges {
  bool down, held, up;
};

struct EdgeCase {
  std::string name;
  std::vector<std::vector<Act>> beforeFrame;  // what arrives before each frame
  std::vector<Edges> expected;                // what each frame shows
};

// The pointer keeps id 0 and one fixed position, so only presses and releases vary. Each channel
// must act on the same button that read() asks about, or the table would compare unrelated state.
void feed(Input& in, Channel ch, Act a) {
  const bool press = a == Act::Press;
  switch (ch) {
    case Channel::Pointer:
      if (press) in.pressPointer(0, {10, 20});
      else in.releasePointer(0, {10, 20});
      break;
    case Channel::Key: in.setKey(Key::Space, press); break;
    case Channel::Secondary: in.setSecondary(press); break;
  }
}

Edges read(Channel ch) {
  switch (ch) {
    case Channel::Pointer: return {Input::pointerDown(), Input::pointerHeld(), Input::pointerUp()};
    case Channel::Key: return {Input::keyDown(Key::Space), Input::keyHeld(Key::Space), Input::keyUp(Key::Space)};
    case Channel::Secondary: return {Input::secondaryDown(), Input::secondaryHeld(), Input::secondaryUp()};
  }
  // Reached only by a value outside the enum; the empty braces then read as an idle button.
  return {};
}

constexpr Act P = Act::Press, R = Act::Release;
// The frame of a press is both down and held, while the frame of a release is already no longer
// held.
constexpr Edges kDown{true, true, false}, kHeld{false, true, false}, kUp{false, false, true}, kIdle{false, false, false};

// An event that would make a second edge waits for a later frame. After a held press, {R, P} gives
// the up at once and the down one frame later, although nothing new arrives there. P, R, P, R
// takes four frames to play out and the fifth is idle.
const EdgeCase kEdgeCases[] = {
    {"TapBetweenFrames", {{P, R}, {}, {}}, {kDown, kUp, kIdle}},
    {"HoldAcrossFrames", {{P}, {}, {R}, {}}, {kDown, kHeld, kUp, kIdle}},
    {"ReleaseAndPressBetweenFrames", {{P}, {R, P}, {}, {R}}, {kDown, kUp, kDown, kUp}},
    {"DoubleTapBetweenFrames", {{P, R, P, R}, {}, {}, {}, {}}, {kDown, kUp, kDown, kUp, kIdle}},
    {"ReleaseWithoutPressIsIgnored", {{R}, {}}, {kIdle, kIdle}},
    {"RepeatedPressIsOnePress", {{P}, {P}, {R}}, {kDown, kHeld, kUp}},
};

class FrameEdges : public ::testing::TestWithParam<Channel> {};

TEST_P(FrameEdges, EachFrameShowsOneEdgeAndNoTapIsLost) {
  for (const EdgeCase& c : kEdgeCases) {
    SCOPED_TRACE(c.name);
    // A fresh Input for each case keeps held buttons and waiting events from leaking into the next
    // one.
    Input in;
    // The loop indexes both lists by the same frame number, so a case with uneven lists must stop
    // here.
    ASSERT_EQ(c.beforeFrame.size(), c.expected.size());
    for (size_t f = 0; f < c.expected.size(); ++f) {
      for (Act a : c.beforeFrame[f]) feed(in, GetParam(), a);
      in.beginFrame();
      const Edges got = read(GetParam()), want = c.expected[f];
      EXPECT_EQ(got.down, want.down) << "frame " << f;
      EXPECT_EQ(got.held, want.held) << "frame " << f;
      EXPECT_EQ(got.up, want.up) << "frame " << f;
    }
  }
}

// The generated name puts the channel into the test's name, so a failure tells which kind of
// button broke.
INSTANTIATE_TEST_SUITE_P(Channels, FrameEdges, ::testing::Values(Channel::Pointer, Channel::Key, Channel::Secondary),
                         [](const auto& info) {
                           switch (info.param) {
                             case Channel::Pointer: return std::string("Pointer");
                             case Channel::Key: return std::string("Key");
                             case Channel::Secondary: return std::string("Secondary");
                           }
                           return std::string("?");
                         });

TEST(InputFrames, NothingChangesUntilTheNextFrame) {
  Input in;
  in.pressPointer(0, {5, 6});
  in.setKey(Key::A, true);
  EXPECT_FALSE(Input::pointerHeld());
  EXPECT_FALSE(Input::keyHeld(Key::A));
  // This query counts the events still waiting, so it is already true while the frame's own state
  // is not.
  EXPECT_TRUE(in.pointerHeldAfterQueue(0));
  in.beginFrame();
  EXPECT_TRUE(Input::pointerHeld());
  EXPECT_TRUE(Input::keyHeld(Key::A));
  EXPECT_FALSE(Input::keyHeld(Key::B));
}

TEST(InputFrames, PositionFollowsPressMovesAndRelease) {
  Input in;
  in.movePointer(0, {1, 2});  // hovering
  in.beginFrame();
  EXPECT_EQ(Input::pointerPosition(), Vec2(1, 2));
  in.pressPointer(0, {10, 20});
  in.movePointer(0, {30, 40});
  in.beginFrame();
  // Press and move fall into one frame, and the later position wins over (10, 20).
  EXPECT_EQ(Input::pointerPosition(), Vec2(30, 40));
  ASSERT_EQ(Input::pointers().size(), 1u);
  EXPECT_EQ(Input::pointers()[0].position, Vec2(30, 40));
  in.releasePointer(0, {50, 60});
  in.beginFrame();
  EXPECT_EQ(Input::pointerPosition(), Vec2(50, 60));
  EXPECT_TRUE(Input::pointerUp());
  in.beginFrame();
  EXPECT_TRUE(Input::pointers().empty());
}

// Pieces that arrive before the same frame are joined in order; the next frame starts with no
// text.
TEST(InputFrames, TypedTextLastsOneFrame) {
  Input in;
  in.typeText("rag");
  in.typeText("blade");
  in.beginFrame();
  EXPECT_EQ(Input::typedText(), "ragblade");
  in.beginFrame();
  EXPECT_EQ(Input::typedText(), "");
}

// No Input is created here, so the static calls must cope with a null instance and give neutral
// answers.
TEST(InputFrames, WithoutAModuleEverythingReadsNothing) {
  EXPECT_EQ(Input::instance(), nullptr);
  EXPECT_FALSE(Input::pointerDown());
  EXPECT_FALSE(Input::keyHeld(Key::W));
  EXPECT_EQ(Input::axis("Horizontal"), 0);
  EXPECT_TRUE(Input::pointers().empty());
}

// ---- The SDL path ----

SDL_Event mouseButton(bool down, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event key(bool down, SDL_Keycode code, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  // Auto-repeat arrives as another SDL_KEYDOWN, and only the repeat flag tells it from a real
  // press.
  e.key.keysym.sym = code;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// SDL gives touch positions as fractions of the window, from 0 to 1, not as pixels.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

class SdlPath : public ::testing::Test {
protected:
  void SetUp() override {
    setLogEcho(false);
    // Touch fractions are scaled by this size: (0.25, 0.5) becomes (320, 360).
    Screen::setSize(1280, 720);
  }
  Input in_;
};

TEST_F(SdlPath, MouseButtonsAndKeys) {
  in_.handleSdlEvent(mouseButton(true, SDL_BUTTON_LEFT, 100, 200));
  in_.handleSdlEvent(mouseButton(true, SDL_BUTTON_RIGHT, 100, 200));
  in_.handleSdlEvent(key(true, SDLK_DOWN));
  in_.handleSdlEvent(key(true, SDLK_F11));
  in_.beginFrame();
  EXPECT_TRUE(Input::pointerDown());
  EXPECT_EQ(Input::pointerPosition(), Vec2(100, 200));
  EXPECT_TRUE(Input::secondaryHeld());
  EXPECT_TRUE(Input::keyDown(Key::Down));
  EXPECT_TRUE(Input::keyDown(Key::F11));

  // Auto-repeat is not a new press; the release is.
  in_.handleSdlEvent(key(true, SDLK_DOWN, true));
  in_.handleSdlEvent(mouseButton(false, SDL_BUTTON_LEFT, 110, 190));
  in_.beginFrame();
  EXPECT_FALSE(Input::keyDown(Key::Down));
  EXPECT_TRUE(Input::keyHeld(Key::Down));
  EXPECT_TRUE(Input::pointerUp());
  EXPECT_EQ(Input::pointerPosition(), Vec2(110, 190));
}

TEST_F(SdlPath, TouchesMapToPointersAndCopiedMouseClicksAreIgnored) {
  in_.handleSdlEvent(finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f));
  in_.handleSdlEvent(finger(SDL_FINGERDOWN, 78, 0.75f, 0.5f));
  // SDL also reports a touch as a mouse click from the touch mouse; it must not count twice.
  in_.handleSdlEvent(mouseButton(true, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID));
  in_.beginFrame();
  ASSERT_EQ(Input::pointers().size(), 2u);
  EXPECT_TRUE(Input::pointerDown());
  EXPECT_EQ(Input::pointerPosition(), Vec2(320, 360)) << "the first touch is the primary pointer";
  // Pointer ids are small numbers given out by Input, not SDL's finger ids: 78 becomes 1.
  EXPECT_EQ(Input::pointers()[1].id, 1);
  EXPECT_EQ(Input::pointers()[1].position, Vec2(960, 360));

  in_.handleSdlEvent(finger(SDL_FINGERUP, 77, 0.25f, 0.5f));
  in_.handleSdlEvent(finger(SDL_FINGERMOTION, 78, 0.5f, 0.25f));
  in_.beginFrame();
  EXPECT_TRUE(Input::pointerUp());
  // The lifted finger still fills slot 0 during its up frame, so the second one is found at index
  // 1.
  EXPECT_EQ(Input::pointers()[1].position, Vec2(640, 180));
}

TEST_F(SdlPath, TextInputReachesTypedText) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // The copy is bounded by SDL's fixed text array. The first letter takes two bytes in UTF-8, so
  // this also checks that multi-byte text arrives whole.
  std::snprintf(e.text.text, sizeof e.text.text, "%s", "Ж!");
  in_.handleSdlEvent(e);
  in_.beginFrame();
  EXPECT_EQ(Input::typedText(), "Ж!");
}

}  // namespace
}  // namespace rb
