#pragma once
// 8-bit pixels and colour parsing; the float Color itself lives in core/Math.h.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace rb {

// One pixel, straight alpha.
struct Rgba8 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  constexpr bool operator==(const Rgba8&) const = default;
};

// "#rrggbb" or "#rrggbbaa" (case-insensitive); nothing for any other text.
std::optional<Color> colorFromHex(std::string_view text);
// Rounds a 0..1 component (clamped) to 0..255.
std::uint8_t toByte(float unit);
Rgba8 toRgba8(const Color& c);

}  // namespace rb
