/*
 * Keeps one toast for the whole process as a text and the time it was shown, and works out age and
 * alpha from the clock on each request, with no timer. show registers the object as a screen
 * layer, and drawScreen asks current whether there is anything to draw. An expired toast keeps its
 * text and simply draws nothing until clear or the next show.
 */
#include "engine/device/Toast.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer2D.h"

namespace rb {

Toast::Toast() {
  // The layer list must outlive this object, which is destroyed at exit.
  ScreenLayer::all();
}

Toast& Toast::instance() {
  static Toast toast;
  return toast;
}

void Toast::show(std::string_view text) {
  if (!hasEngine()) {
    logLine("toast: no engine running; not shown: " + std::string(text));
    return;
  }
  Toast& t = instance();
  t.text_ = std::string(text);
  t.shownAt_ = engine().time().unscaledTime();
  ScreenLayer::add(&t);
  logLine("toast: " + t.text_);
}

ToastState Toast::current() {
  const Toast& t = instance();
  if (t.text_.empty() || !hasEngine()) return {};
  const double age = engine().time().unscaledTime() - t.shownAt_;
  const double life = kHoldSeconds + kFadeSeconds;
  // A clock behind the showing time belongs to a newer engine: the toast is long gone.
  if (age < 0 || age >= life) return {};
  ToastState s;
  s.text = t.text_;
  s.remaining = static_cast<float>(life - age);
  // An age of 2.2 leaves 0.2 of the 2.4 seconds, and 0.2 / 0.4 gives an alpha of 0.5.
  s.alpha = age <= kHoldSeconds ? 1.0f : std::clamp(s.remaining / kFadeSeconds, 0.0f, 1.0f);
  return s;
}

void Toast::clear() {
  Toast& t = instance();
  t.text_.clear();
  ScreenLayer::remove(&t);
}

void Toast::drawScreen(Renderer2D& renderer) {
  const ToastState s = current();
  if (!s.visible()) return;
  const float w = static_cast<float>(renderer.width());
  const float h = static_cast<float>(renderer.height());

  TextStyle style;
  // At a height of 1000 the size is 34; the clamp takes over below about 412 and above about 1176.
  style.size = std::clamp(h * 0.034f, 14.0f, 40.0f);
  style.color = Color(1, 1, 1, s.alpha);
  style.bold = true;
  style.hAlign = HAlign::Center;
  style.vAlign = VAlign::Middle;
  const Vec2 text = renderer.measureText(s.text, style);

  const float padX = style.size * 0.9f;
  const float padY = style.size * 0.55f;
  ScreenRect panel;
  panel.width = std::min(text.x + 2 * padX, w);
  panel.height = text.y + 2 * padY;
  panel.x = (w - panel.width) / 2;
  // The bottom edge is fixed at 88% of the height, so a taller panel grows upwards.
  panel.y = h * 0.88f - panel.height;

  Shadow shadow;
  shadow.offset = {0, style.size * 0.15f};
  shadow.blur = style.size * 0.5f;
  shadow.color = Color(0, 0, 0, 0.4f * s.alpha);
  renderer.drawRoundedRect(panel, panel.height * 0.35f, Color(0.13f, 0.13f, 0.14f, 0.9f * s.alpha), shadow);
  renderer.drawText(s.text, style, {w / 2, panel.y + panel.height / 2});
}

void showToast(std::string_view text) { Toast::show(text); }

}  // namespace rb
