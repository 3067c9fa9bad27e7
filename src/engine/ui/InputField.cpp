/*
 * Keeps at most one text field focused, through a handle shared by all fields, and edits that
 * field's text once per frame. A press leads to Focus, which blurs the previous holder, notes the
 * frame and turns SDL text input on. After that update takes typed text and Backspace, until
 * Return, Escape, a disable or another field's Focus leads to Blur. Both update and Blur go
 * through takeTypedText, whose frame stamps keep the same input from being applied twice. Drawing
 * reads the same focus to choose between text and placeholder and to show the caret.
 */
#include "engine/ui/InputField.h"

#include <SDL2/SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer2D.h"

namespace rb {
namespace {

Handle<InputField> g_focused;

// UTF-8 bytes of the form 10xxxxxx continue a character: in é (C3 A9), C3 starts it and A9
// continues it.
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Removes the trailing continuation bytes and then the lead byte, so é goes in one step; an empty
// string stays empty.
void popCharacter(std::string& s) {
  while (!s.empty() && continuation(s.back())) s.pop_back();
  if (!s.empty()) s.pop_back();
}

void setTextInput(bool on) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;  // headless: the driver types
  if (on) SDL_StartTextInput();
  else SDL_StopTextInput();
}

}  // namespace

RB_REGISTER(InputField) {
  t.field("text", &InputField::text)
      .field("placeholder", &InputField::placeholder)
      .field("characterLimit", &InputField::characterLimit)
      .field("fontSize", &InputField::fontSize)
      .field("padding", &InputField::padding)
      .field("textColor", &InputField::textColor)
      .field("placeholderColor", &InputField::placeholderColor)
      .field("interactable", &InputField::interactable)
      .op("SetText", &InputField::SetText)
      .op("GetText", &InputField::GetText)
      .op("Focus", &InputField::Focus)
      .op("Blur", &InputField::Blur)
      .op("IsFocused", &InputField::IsFocused);
}

size_t InputField::characterCount(std::string_view s) {
  size_t n = 0;
  for (char c : s) n += continuation(c) ? 0 : 1;
  return n;
}

std::string InputField::limited(std::string_view s, int limit) {
  if (limit <= 0) return std::string(s);
  size_t count = 0, i = 0;
  for (; i < s.size(); ++i) {
    // Stops at the first byte of the character over the limit, so none is split: "aéb" with limit
    // 2 stops at i = 3 and keeps the three bytes of "aé".
    if (!continuation(s[i]) && ++count > static_cast<size_t>(limit)) break;
  }
  return std::string(s.substr(0, i));
}

void InputField::SetText(std::string t) { text = limited(t, characterLimit); }

InputField* InputField::focused() { return g_focused.get(); }
bool InputField::IsFocused() const { return g_focused.get() == this; }

void InputField::Focus() {
  if (IsFocused() || !interactable || !isActiveAndEnabled()) return;
  // Must run before g_focused changes: Blur returns at once for a field without the focus, and the
  // old field would lose its last typed text.
  if (InputField* other = focused()) other->Blur();
  g_focused = this;
  focusFrame_ = hasEngine() ? engine().time().frameCount() : -1;
  setTextInput(true);
}

void InputField::Blur() {
  if (!IsFocused()) return;
  takeTypedText();  // typed before the press or key that ends the focus
  g_focused.reset();
  setTextInput(false);
}

void InputField::pointerDown(const PointerEventData&) { Focus(); }

void InputField::onDisable() { Blur(); }

void InputField::takeTypedText() {
  if (!hasEngine()) return;
  const int64_t frame = engine().time().frameCount();
  // When update sees Return it takes the text and then calls Blur, which comes here again in the
  // same frame; without the second test the text would be added twice.
  if (frame == focusFrame_ || frame == takenFrame_) return;
  takenFrame_ = frame;
  const std::string_view typed = Input::typedText();
  // Typed text goes in before Backspace, so when both arrive in one frame Backspace removes the
  // last character of the joined, limited text.
  if (!typed.empty()) text = limited(text + std::string(typed), characterLimit);
  if (Input::keyDown(Key::Backspace)) popCharacter(text);
}

void InputField::update() {
  if (!IsFocused()) return;
  takeTypedText();
  if (Input::keyDown(Key::Return) || Input::keyDown(Key::Escape)) Blur();
}

void InputField::drawUi(Renderer2D& renderer, const UiBox& box) {
  const bool showPlaceholder = text.empty() && !IsFocused();
  TextStyle style;
  style.size = fontSize * box.unit.y;
  style.color = showPlaceholder ? placeholderColor : textColor;
  style.bold = true;
  style.vAlign = VAlign::Middle;
  const float pad = padding * box.unit.x;
  const float room = box.rect.width - 2 * pad;
  // Too long for the box: show the end, where typing happens.
  std::string shown = showPlaceholder ? placeholder : text;
  // Drops whole characters from the front until the rest fits; if none fits, the string ends up
  // empty and the loop stops.
  while (!shown.empty() && renderer.measureText(shown, style).x > room) {
    size_t cut = 1;
    while (cut < shown.size() && continuation(shown[cut])) ++cut;
    shown.erase(0, cut);
  }
  const Vec2 at{box.rect.x + pad, box.rect.y + box.rect.height * 0.5f};
  renderer.drawText(shown, style, at);
  if (!IsFocused()) return;
  // Time times 2 counts half seconds and the even ones show the caret: on from 0 to 0.5 s, off
  // from 0.5 to 1 s. Without an engine it stays on.
  const bool caretOn = !hasEngine() || static_cast<int>(engine().time().unscaledTime() * 2.0) % 2 == 0;
  if (!caretOn) return;
  const float w = shown.empty() ? 0 : renderer.measureText(shown, style).x;
  const float h = style.size * 1.1f;
  renderer.drawRect({at.x + w + 2 * box.unit.x, at.y - h * 0.5f, std::max(2.0f, 3 * box.unit.x), h}, textColor);
}

}  // namespace rb
