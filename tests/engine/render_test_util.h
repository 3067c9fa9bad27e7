/*
 * Compares two pixels channel by channel and prints both when they differ too much.
 */
#pragma once
// Pixel comparisons shared by the render tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

#include "engine/render/Color.h"

namespace rb {

// The int casts print channels as numbers; a std::uint8_t would print as a character.
inline std::ostream& operator<<(std::ostream& os, const Rgba8& p) {
  return os << "rgba(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ", " << int(p.a) << ")";
}

namespace test {

inline ::testing::AssertionResult pixelNear(const Rgba8& got, const Rgba8& want, int tolerance) {
  // The bytes widen to int before subtracting, so a negative difference does not wrap.
  const bool ok = std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
                  std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance;
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << got << ", want " << want << " within " << tolerance;
}

}  // namespace test
}  // namespace rb
