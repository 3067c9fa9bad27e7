/*
 * Parses hex text into float colours and packs float colours into bytes. One bad digit rejects the
 * whole text, while packing accepts every float.
 */
#include "engine/render/Color.h"

#include <algorithm>
#include <cmath>

namespace rb {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Color> colorFromHex(std::string_view text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  // Alpha starts at 1, so the seven-character form, which fills just three channels, comes out
  // opaque.
  float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const size_t count = (text.size() - 1) / 2;
  for (size_t i = 0; i < count; ++i) {
    const int hi = hexDigit(text[1 + 2 * i]);
    const int lo = hexDigit(text[2 + 2 * i]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::uint8_t toByte(float unit) {
  // NaN is replaced first because clamp would pass it through and lround has no usable result for
  // it.
  const float clamped = std::clamp(std::isnan(unit) ? 0.0f : unit, 0.0f, 1.0f);
  return static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
}

Rgba8 toRgba8(const Color& c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

}  // namespace rb
