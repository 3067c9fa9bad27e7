/*
 * Compares two colours with a tolerance and returns a gtest result whose failure text shows both
 * colours and the allowed difference.
 */
#pragma once
// Pixels compared channel by channel within a tolerance, printed on failure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/Color.h"

namespace rb::test {

inline ::testing::AssertionResult pixelNear(const Rgba8& got, const Rgba8& want, int tolerance) {
  // Alpha counts like the other channels, and a difference equal to the tolerance still passes: 10
  // against 12 is near at tolerance 2.
  const bool ok = std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
                  std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance;
  if (ok) return ::testing::AssertionSuccess();
  const auto text = [](const Rgba8& p) {
    return "rgba(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ", " +
           std::to_string(p.a) + ")";
  };
  return ::testing::AssertionFailure() << "got " << text(got) << ", want " << text(want) << " within " << tolerance;
}

}  // namespace rb::test
