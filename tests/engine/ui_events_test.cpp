// Presses on the interface: buttons and their bindings, the current widget, capture of
// presses from the world, the on-screen joystick and the text field.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UIButton.h"

namespace rb::test {

// Records which widget the event system names while a binding runs.
class WidgetSpy : public Component {
  RB_COMPONENT(WidgetSpy)
public:
  // One entry for each Record call, in order, with "null" where no widget was current.
  std::vector<std::string> seen;
  void Record() {
    // Read during the call, because the current widget can differ once the handler has returned.
    const GameObject* w = EventSystem::currentWidget();
    seen.push_back(w ? w->name : "null");
  }
};
// The name given here is the one that b_spy's binding uses as its "op".
RB_REGISTER(WidgetSpy) { t.op("Record", &WidgetSpy::Record); }

namespace {

// At 1280x720 (scale 1): b_hit covers x 1080..1240, y 520..680; Joystick x 40..340,
// y 380..680 (centre 190, 530); Field x 440..840, y 40..112; b_spy x 580..700, y 300..420;
// Backdrop x 890..990, y 210..310.
const char* kScene = R"({"objects": [
  {"name": "Target", "components": [{"type": "Probe", "label": "t"}]},
  {"name": "Spy", "components": [{"type": "WidgetSpy"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "b_hit", "components": [
       {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
        "anchoredPosition": [-40, 40], "sizeDelta": [160, 160]},
       {"type": "UIImage", "cornerRadius": 24},
       {"type": "UIButton", "onClick": [
          {"target": {"ref": "Target"}, "component": "Probe", "op": "Hit", "arg": 2.5},
          {"target": {"ref": "Target"}, "component": "Probe", "op": "Name", "arg": "blade"},
          {"target": {"ref": "Target"}, "component": "Probe", "op": "Ping"}]}],
     "children": [
       {"name": "Icon", "components": [{"type": "RectTransform", "sizeDelta": [60, 60]}, {"type": "UIImage"}]},
       {"name": "Caption", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
          "sizeDelta": [0, 0]}, {"type": "UIText", "text": "HIT"}]}]},
    {"name": "Joystick", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [40, 40], "sizeDelta": [300, 300]},
       {"type": "Joystick", "radius": 100}]},
    {"name": "Field", "components": [
       {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
        "anchoredPosition": [0, -40], "sizeDelta": [400, 72]},
       {"type": "UIImage", "color": "#ffffff"},
       {"type": "InputField", "characterLimit": 10}]},
    {"name": "b_spy", "components": [
       {"type": "RectTransform", "sizeDelta": [120, 120]},
       {"type": "UIButton", "onClick": [{"target": {"ref": "Spy"}, "component": "WidgetSpy", "op": "Record"}]}]},
    {"name": "Backdrop", "components": [
       {"type": "RectTransform", "anchoredPosition": [300, 100], "sizeDelta": [100, 100]},
       {"type": "UIImage"}]},
    {"name": "b_broken", "active": false, "components": [{"type": "UIButton", "onClick": [
       {"target": {"ref": "Target"}, "component": "Rotator", "op": "SetSpeed", "arg": 5},
       {"target": {"ref": "Target"}, "component": "Probe", "op": "Hit", "arg": "lots"},
       {"target": {"ref": "Target"}, "component": "Probe", "op": "Hit", "arg": 1}]}]}
  ]}]})";

// The first five are the centres of their widgets, and kWorld lies on none of them. Anchored
// positions count y upwards and these points count it downwards: Backdrop, 100 above the middle,
// is at y 360 - 100 = 260.
constexpr Vec2 kHit{1160, 600}, kJoy{190, 530}, kField{640, 76}, kSpy{640, 360}, kBackdrop{940, 260},
    kWorld{640, 600};

class UiTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::setSize(1280, 720);
    // The engine takes ownership of the module, and input_ only borrows it to feed in events.
    input_ = static_cast<Input*>(&engine_.addModule(std::make_unique<Input>()));
    load(kScene);
  }
  // The screen size is static and one test changes it, so it is put back for the tests that
  // follow.
  void TearDown() override { Screen::setSize(1280, 720); }

  void frame() { engine_.runFrame(1.0f / 60.0f); }
  void press(Vec2 at, int id = 0) {
    // The event is handed over first and the frame then lets the interface act on it, so a test
    // can check the result as soon as this returns. drag and release work the same way.
    input_->pressPointer(id, at);
    frame();
  }
  void drag(Vec2 at, int id = 0) {
    input_->movePointer(id, at);
    frame();
  }
  void release(Vec2 at, int id = 0) {
    input_->releasePointer(id, at);
    frame();
  }
  void tap(Vec2 at) {
    // Press and release fall in separate frames.
    press(at);
    release(at);
  }
  template <class T>
  T* on(const char* name) {
    // Finds active objects only. A missing object or component gives null, and most callers
    // dereference the result at once.
    GameObject* o = engine_.find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->getComponent<T>() : nullptr;
  }
  std::string current() {
    const GameObject* w = EventSystem::currentWidget();
    return w ? w->name : "null";
  }

  Input* input_ = nullptr;
};

// ---- Buttons ----

struct ClickCase {
  std::string name;
  Vec2 pressAt, releaseAt;
  bool interactable;
  bool fires;
};

class ButtonClick : public UiTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ButtonClick, FiresOnlyForAPressThatStartsAndEndsOnAnInteractableButton) {
  const ClickCase& c = GetParam();
  on<UIButton>("b_hit")->interactable = c.interactable;
  // Empties the record, so hooks from loading the scene are not taken for clicks.
  takeHooks();
  press(c.pressAt);
  // The pointer moves in a frame of its own before it is let go, as in a real drag.
  drag(c.releaseAt);
  release(c.releaseAt);
  std::vector<std::string> calls;
  // Keeps the calls made by the Name and Ping bindings and drops the other hooks; rfind with
  // position 0 tests how the text begins. The Hit binding is checked through the probe's hits.
  for (const std::string& h : takeHooks())
    if (h == "t:ping" || h.rfind("t:name", 0) == 0) calls.push_back(h);
  if (c.fires) {
    EXPECT_FLOAT_EQ(on<Probe>("Target")->hits, 2.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"t:name=blade", "t:ping"})) << "every binding, in order";
  } else {
    EXPECT_FLOAT_EQ(on<Probe>("Target")->hits, 0);
    EXPECT_TRUE(calls.empty());
  }
}

// The button covers x 1080 to 1240 and y 520 to 680, so (1081, 679) is one pixel inside its lower
// left corner. The last two cases each have just one end of the press on the button, and neither
// may click.
INSTANTIATE_TEST_SUITE_P(Cases, ButtonClick,
                         ::testing::Values(ClickCase{"PressAndReleaseInside", kHit, kHit, true, true},
                                           ClickCase{"ReleasedOnTheButtonsEdge", kHit, {1081, 679}, true, true},
                                           ClickCase{"NotInteractable", kHit, kHit, false, false},
                                           ClickCase{"PressStartedElsewhere", kWorld, kHit, true, false},
                                           ClickCase{"ReleasedOutside", kHit, kWorld, true, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(UiTest, InteractableMustHoldAtPressAndAtRelease) {
  press(kHit);
  // Switched off between press and release, so the check at the press alone would let this click
  // through.
  on<UIButton>("b_hit")->SetInteractable(false);
  release(kHit);
  EXPECT_FLOAT_EQ(on<Probe>("Target")->hits, 0);

  on<UIButton>("b_hit")->SetInteractable(true);
  tap(kHit);
  EXPECT_FLOAT_EQ(on<Probe>("Target")->hits, 2.5f) << "enabled again, it clicks";

  on<UIButton>("b_hit")->SetInteractable(false);
  press(kHit);
  // The reverse order: the button is enabled by the time of the release, but the press began while
  // it was not.
  on<UIButton>("b_hit")->SetInteractable(true);
  release(kHit);
  EXPECT_FLOAT_EQ(on<Probe>("Target")->hits, 2.5f) << "a press that began disabled never clicks";
}

TEST_F(UiTest, ABrokenBindingIsLoggedAndTheRestStillRun) {
  takeLogLines();
  GameObject* broken = engine_.find("Canvas")->findChild("b_broken");  // inactive: not found by name
  ASSERT_NE(broken, nullptr);
  // Called directly, since an inactive button cannot be tapped. The result counts the bindings
  // that ran: one of three, the last, after two failures.
  EXPECT_EQ(broken->getComponent<UIButton>()->Click(), 1);
  EXPECT_FLOAT_EQ(on<Probe>("Target")->hits, 1);
  const std::vector<std::string> lines = takeLogLines();
  // The lines come in binding order: first the component that Target lacks, then the text "lots"
  // given to Hit, which takes a number.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("has no Rotator"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("Hit"), std::string::npos) << lines[1];
}

TEST_F(UiTest, ABindingArgumentOfAnUnknownKindFailsTheLoad) {
  std::string error;
  // The argument is a JSON object, where the bindings in the main scene pass a number, a text or
  // nothing. The error names the place by path, with 0 as the index of the binding.
  EXPECT_FALSE(engine_.loadSceneFromJson("Bad", R"({"objects": [{"name": "B", "components": [
      {"type": "UIButton", "onClick": [{"component": "Probe", "op": "Hit", "arg": {"x": 1}}]}]}]})",
                                         &error));
  EXPECT_NE(error.find("onClick/0/arg"), std::string::npos) << error;
}

// ---- Capture and the current widget ----

struct CaptureCase {
  std::string name;
  Vec2 at;
  bool captured;
  // The expected current widget while the press is held, or "null" for a press on the world.
  std::string widget;
};

class PressCapture : public UiTest, public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(PressCapture, APressOnAWidgetIsNotAWorldTap) {
  press(GetParam().at);
  // Makes sure that the press arrived, since the false expected for a world press would also hold
  // with no press at all.
  ASSERT_TRUE(Input::pointerDown());
  EXPECT_EQ(Input::pointerOverUi(), GetParam().captured);
  EXPECT_EQ(EventSystem::pointerCaptured(), GetParam().captured);
  EXPECT_EQ(current(), GetParam().widget);
  // Leaves the widget while still pressed, so what follows depends on where the press began and
  // not on where the pointer is.
  drag(kWorld);
  EXPECT_EQ(Input::pointerOverUi(), GetParam().captured) << "capture lasts the whole press";
  release(kWorld);
  EXPECT_EQ(Input::pointerOverUi(), GetParam().captured) << "and its release frame";
}

// kHit lies on the Icon, but the button above it in the tree is reported. Backdrop has no handler,
// yet its image still keeps the press from the world and is named itself.
INSTANTIATE_TEST_SUITE_P(Points, PressCapture,
                         ::testing::Values(CaptureCase{"ButtonItself", {1090, 530}, true, "b_hit"},
                                           CaptureCase{"IconInsideTheButton", kHit, true, "b_hit"},
                                           CaptureCase{"ImageWithoutHandler", kBackdrop, true, "Backdrop"},
                                           CaptureCase{"Joystick", kJoy, true, "Joystick"},
                                           CaptureCase{"World", kWorld, false, "null"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(UiTest, WorldPressDraggedOverAWidgetStaysAWorldPress) {
  press(kWorld);
  // The mirror of the capture cases: a press that began on the world is not captured later, and
  // letting go over the button does not click it.
  drag(kHit);
  EXPECT_FALSE(Input::pointerOverUi());
  release(kHit);
  EXPECT_FLOAT_EQ(on<Probe>("Target")->hits, 0);
}

TEST_F(UiTest, CurrentWidgetIsThePressedButtonFromPressThroughRelease) {
  EXPECT_EQ(current(), "null");
  press(kSpy);
  EXPECT_EQ(current(), "b_spy");
  // A frame with no new pointer event, to show that the widget is kept and not just set by the
  // press.
  frame();
  EXPECT_EQ(current(), "b_spy") << "while held";
  release(kSpy);
  EXPECT_EQ(on<WidgetSpy>("Spy")->seen, std::vector<std::string>{"b_spy"}) << "its own binding sees it";
  EXPECT_EQ(current(), "b_spy") << "through the release frame";
  // One frame after the release the press is over and no widget is current.
  frame();
  EXPECT_EQ(current(), "null");
}

TEST_F(UiTest, ASecondTouchsBindingSeesItsOwnButton) {
  press(kJoy, 0);  // the left thumb on the stick
  press(kSpy, 1);  // the right thumb on a button
  release(kSpy, 1);
  // While the binding runs, the current widget belongs to the pointer being handled, number 1,
  // although pointer 0 still holds the joystick.
  EXPECT_EQ(on<WidgetSpy>("Spy")->seen, std::vector<std::string>{"b_spy"});
  EXPECT_EQ(current(), "Joystick") << "outside a handler, the primary pointer's press";
}

// ---- Joystick ----

struct StickCase {
  std::string name;
  Vec2 offset;  // screen pixels from the base's centre, y down
  // Here y points up, opposite to the offset: 50 pixels upwards, offset y -50, give 0.5.
  Vec2 axes;
};

class JoystickDrag : public UiTest, public ::testing::WithParamInterface<StickCase> {};

TEST_P(JoystickDrag, AxesAreTheOffsetOverTheRadiusClampedToTheDisc) {
  press(kJoy);
  EXPECT_TRUE(on<Joystick>("Joystick")->IsTouched());
  drag(kJoy + GetParam().offset);
  EXPECT_NEAR(Input::axis("Horizontal"), GetParam().axes.x, 1e-4f);
  EXPECT_NEAR(Input::axis("Vertical"), GetParam().axes.y, 1e-4f);
  // The small allowance is for rounding when the stick is clamped to length 1.
  EXPECT_LE(Input::axes().length(), 1.0f + 1e-5f);
  release(kJoy + GetParam().offset);
  // Compared exactly: letting go must leave no remainder of the last drag.
  EXPECT_EQ(Input::axes(), Vec2(0, 0));
  EXPECT_FALSE(on<Joystick>("Joystick")->IsTouched());
}

// The radius is 100. An offset of (-60, 80) has length 100 and lies right on the rim. (300, -400)
// has length 500, so it is cut to the rim in the same direction and gives (0.6, 0.8); clamping
// each axis by itself would give (1, 1).
INSTANTIATE_TEST_SUITE_P(Offsets, JoystickDrag,
                         ::testing::Values(StickCase{"Centre", {0, 0}, {0, 0}},
                                           StickCase{"InsideRight", {30, 0}, {0.3f, 0}},
                                           StickCase{"InsideUp", {0, -50}, {0, 0.5f}},
                                           StickCase{"AtTheRim", {-60, 80}, {-0.6f, -0.8f}},
                                           StickCase{"BeyondTheRim", {300, -400}, {0.6f, 0.8f}},
                                           StickCase{"FarBeyondLeft", {-900, 0}, {-1, 0}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(UiTest, JoystickTakesPrecedenceOverKeysOnlyWhileTouched) {
  input_->setKey(Key::D, true);
  frame();
  EXPECT_EQ(Input::axes(), Vec2(1, 0));
  press(kJoy);
  drag(kJoy + Vec2{0, -50});
  // D is still held, so 0 here shows that the stick replaces the keys and is not added to them.
  EXPECT_NEAR(Input::axis("Horizontal"), 0, 1e-5f);
  EXPECT_NEAR(Input::axis("Vertical"), 0.5f, 1e-5f);
  release(kJoy);
  // The key was never let go, so its value returns as soon as the stick is free.
  EXPECT_EQ(Input::axes(), Vec2(1, 0));
}

TEST_F(UiTest, APressOutsideTheJoystickDoesNotMoveIt) {
  press(kWorld);
  drag(kJoy + Vec2{50, 0});
  EXPECT_EQ(Input::axes(), Vec2(0, 0));
}

TEST_F(UiTest, DeactivatingTheJoystickZeroesTheAxesForTheRestOfThePress) {
  press(kJoy);
  drag(kJoy + Vec2{50, 0});
  ASSERT_NEAR(Input::axis("Horizontal"), 0.5f, 1e-5f);
  GameObject* joystick = engine_.find("Joystick");
  joystick->setActive(false);
  // Checked before another frame runs: deactivation itself has to zero the axes.
  EXPECT_EQ(Input::axes(), Vec2(0, 0));
  drag(kJoy + Vec2{80, 0});
  EXPECT_EQ(Input::axes(), Vec2(0, 0));
  joystick->setActive(true);
  // The pointer has been down all along, and the joystick is active again but must not pick that
  // press up.
  drag(kJoy + Vec2{90, 0});
  EXPECT_EQ(Input::axes(), Vec2(0, 0)) << "an old press is not handed back";
  release(kJoy);
  // A press alone already moves the stick: it is 40 pixels left of the base's centre, and the
  // offset is measured from there, not from where the finger landed.
  press(kJoy + Vec2{-40, 0});
  EXPECT_NEAR(Input::axis("Horizontal"), -0.4f, 1e-5f) << "a new press works";
}

TEST_F(UiTest, JoystickRadiusFollowsTheCanvasScale) {
  Screen::setSize(2340, 1080);
  on<Canvas>("Canvas")->matchWidthOrHeight = 1;  // scale 1.5: the base's centre is at (285, 825)
  press({285, 825});
  drag({285 + 75, 825});
  // At scale 1.5 the radius of 100 covers 150 pixels, so 75 pixels to the right give 0.5. Without
  // the scale they would give 0.75.
  EXPECT_NEAR(Input::axis("Horizontal"), 0.5f, 1e-4f);
}

class JoystickDrawing : public UiTest {
protected:
  // Whether anything is drawn at the base's centre.
  bool drawnAtCentre() {
    auto r = Renderer2D::createOffscreen(1280, 720);
    EXPECT_TRUE(r);
    // ASSERT macros cannot be used in a function that returns a value, so a missing renderer is
    // reported above and left here.
    if (!r) return false;
    r->beginFrame(Color::black());
    on<Canvas>("Canvas")->drawScreen(*r);
    const Rgba8 p = r->readPixel(static_cast<int>(kJoy.x), static_cast<int>(kJoy.y));
    r->endFrame();
    // The frame was cleared to black, so a red value above 20 means that something was drawn.
    return p.r > 20;
  }
};

TEST_F(JoystickDrawing, HideOnReleaseHidesItOnlyWhileUntouched) {
  // The scene does not set the option, so hiding is the default.
  EXPECT_FALSE(drawnAtCentre()) << "hidden while untouched";
  press(kJoy);
  EXPECT_TRUE(drawnAtCentre()) << "shown while touched";
  release(kJoy);
  on<Joystick>("Joystick")->SetHideOnRelease(false);
  EXPECT_TRUE(drawnAtCentre()) << "always shown once the option is off";
}

// ---- Text field ----

TEST_F(UiTest, TextFieldTakesTypedTextWhileFocused) {
  InputField* field = on<InputField>("Field");
  input_->typeText("ignored");
  frame();
  // Text typed without focus is dropped, not saved up: the later checks start from an empty field.
  EXPECT_EQ(field->text, "") << "not focused yet";

  tap(kField);
  EXPECT_TRUE(field->IsFocused());
  EXPECT_EQ(InputField::focused(), field);
  input_->typeText("Ragdoll");
  frame();
  // Seven characters are in already, so only the first three of these six fit under the limit.
  input_->typeText("Blade!");
  frame();
  EXPECT_EQ(field->GetText(), "RagdollBla") << "cut at the limit of 10";
  input_->setKey(Key::Backspace, true);
  // Press and release both come before the next frame, and the short stroke must still count. The
  // second frame shows that it deletes just one character.
  input_->setKey(Key::Backspace, false);
  frame();
  frame();
  EXPECT_EQ(field->text, "RagdollBl");
  input_->setKey(Key::Return, true);
  frame();
  EXPECT_FALSE(field->IsFocused());

  tap(kField);
  ASSERT_TRUE(field->IsFocused());
  // Waits for the same frame as the press that takes the focus away, so the field has to take in
  // its text before it lets go. With nine characters present, this one just fits.
  input_->typeText("!");
  tap(kWorld);
  EXPECT_FALSE(field->IsFocused()) << "a press elsewhere ends the focus";
  EXPECT_EQ(field->text, "RagdollBl!") << "text typed just before that press is kept";
}

TEST_F(UiTest, TextFieldCountsCharactersNotBytes) {
  InputField* field = on<InputField>("Field");
  // Twelve letters of two bytes each in UTF-8. The limit keeps ten letters, or 20 bytes; counting
  // bytes would leave five. It applies to SetText as well as to typing.
  field->SetText("ЖЖЖЖЖЖЖЖЖЖЖЖ");
  EXPECT_EQ(field->GetText(), "ЖЖЖЖЖЖЖЖЖЖ");
  tap(kField);
  input_->setKey(Key::Backspace, true);
  frame();
  EXPECT_EQ(field->text, "ЖЖЖЖЖЖЖЖЖ") << "Backspace removes a whole character";
  // Nine characters, although the string's size is 18 bytes.
  EXPECT_EQ(InputField::characterCount(field->text), 9u);
}

}  // namespace
}  // namespace rb::test
