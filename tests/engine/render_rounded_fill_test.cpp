// A rounded rectangle's solid inside is filled once at every pixel by our own fill: no pixel left
// out, none blended twice. Where a disc's hundred slivers meet at its centre, edges worked out
// from either end once did both (a dark and a light speck in the joystick's knob).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Mesh2D.h"
#include "engine/render/SoftwareCanvas.h"

namespace rb {
namespace {

struct RoundedCase {
  std::string name;
  ScreenRect rect;
  float radius;
  float feather;
};

// How far (x, y) lies inside the rounded rectangle's edge (negative: outside).
float inside(const RoundedCase& c, float x, float y) {
  const float r = std::min(c.radius, std::min(c.rect.width, c.rect.height) * 0.5f);
  const float cx = std::clamp(x, c.rect.x + r, c.rect.x + c.rect.width - r);
  const float cy = std::clamp(y, c.rect.y + r, c.rect.y + c.rect.height - r);
  return r - std::hypot(x - cx, y - cy);
}

TEST(RoundedRectFill, TheSolidInsideIsFilledOnceAtEveryPixel) {
  std::vector<RoundedCase> cases = {
      {"the joystick's base at 2340x1080", {11.3f, 7.6f, 368, 368}, 184, 1},
      {"its soft shadow", {11.3f, 13.6f, 368, 368}, 184, 24},
      {"the knob", {100.5f, 90.25f, 114, 114}, 57, 1},
      {"a panel with small corners", {20, 30, 330, 90}, 8, 1},
      {"square corners", {40.5f, 40.5f, 200, 120}, 0, 1},
      {"a narrow pill", {30, 200, 300, 12}, 6, 1},
  };
  // Discs of the joystick's sizes at many places between pixels.
  for (int k = 0; k < 24; ++k) {
    const float radius = 40.0f + 6.5f * static_cast<float>(k);
    const float x = 20.0f + static_cast<float>(k) / 7.0f, y = 10.0f + static_cast<float>(k) / 5.0f;
    cases.push_back({"disc " + std::to_string(k), {x, y, 2 * radius, 2 * radius}, radius, 1});
  }
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 400, 400, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(target, nullptr);
  for (const RoundedCase& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_FillRect(target, nullptr, 0);
    Mesh2D mesh;
    appendRoundedRect(mesh, c.rect, c.radius, {1, 1, 1, 0.5f}, c.feather);
    fillMesh(target, mesh);
    int wrong = 0;
    for (int y = 0; y < target->h; ++y)
      for (int x = 0; x < target->w; ++x) {
        // Clear of the feather band by a pixel.
        if (inside(c, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) < c.feather * 0.5f + 1.5f) continue;
        const auto* row = static_cast<const std::uint32_t*>(target->pixels) + static_cast<size_t>(y) * (target->pitch / 4);
        const int alpha = static_cast<int>(row[x] >> 24);
        if (std::abs(alpha - 128) > 1 && wrong++ < 5)
          ADD_FAILURE() << "pixel " << x << "," << y << " has alpha " << alpha << ", once filled is 128";
      }
    EXPECT_EQ(wrong, 0) << "pixels of the solid inside not filled exactly once";
  }
  SDL_FreeSurface(target);
}

}  // namespace
}  // namespace rb
