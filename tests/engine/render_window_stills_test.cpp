// The parts of a kept window image that are one colour: each found part holds that colour in
// every pixel, none overlaps another, and the parts a sky's bands make are found whole. The
// outline a kept mesh's box is drawn through holds every pixel it shows, and little more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/WindowStills.h"

namespace rb {
namespace {

constexpr std::uint32_t kBlue = 0xff3a4560u, kGrey = 0xff8890a0u, kWhite = 0xffffffffu;

PremultipliedImage filledImage(int w, int h, std::uint32_t argb) {
  PremultipliedImage image;
  image.width = w;
  image.height = h;
  image.pixels.assign(static_cast<size_t>(w) * h, argb);
  return image;
}

void paint(PremultipliedImage& image, const SDL_Rect& r, std::uint32_t argb) {
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) image.pixels[static_cast<size_t>(y) * image.width + x] = argb;
}

std::uint32_t argbOf(const SDL_Color& c) { return 0xff000000u | (c.r << 16) | (c.g << 8) | c.b; }

struct FlatCase {
  std::string name;
  PremultipliedImage image;
  std::vector<SDL_Rect> want;  // largest first
};

TEST(FlatAreas, FindTheLargeOneColourPartsAndNothingElse) {
  std::vector<FlatCase> cases;
  cases.push_back({"one colour all over", filledImage(200, 150, kBlue), {{0, 0, 200, 150}}});
  {
    PremultipliedImage bands = filledImage(200, 150, kBlue);
    paint(bands, {0, 80, 200, 70}, kGrey);
    cases.push_back({"two bands", bands, {{0, 0, 200, 80}, {0, 80, 200, 70}}});
  }
  {
    // A cloud in the band: its rows keep the runs either side, cut in to whole 32-pixel columns.
    PremultipliedImage cloud = filledImage(200, 150, kBlue);
    paint(cloud, {100, 40, 10, 30}, kWhite);
    cases.push_back({"a spot in a band", cloud, {{0, 70, 200, 80}, {0, 0, 200, 40}, {0, 40, 96, 30}, {128, 40, 72, 30}}});
  }
  {
    PremultipliedImage thin = filledImage(200, 150, kBlue);
    for (int x = 50; x < 200; x += 50) paint(thin, {x, 0, 1, 150}, kWhite);
    cases.push_back({"columns too narrow between lines", thin, {}});
  }
  {
    PremultipliedImage clear = filledImage(200, 150, 0x80202020u);
    paint(clear, {0, 0, 200, 100}, 0u);
    cases.push_back({"see-through and clear pixels", clear, {}});
  }
  for (const FlatCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<FlatFill> got = flatAreas(c.image, 1000, 16);
    ASSERT_EQ(got.size(), c.want.size());
    std::vector<int> holders(c.image.pixels.size(), 0);
    for (size_t i = 0; i < got.size(); ++i) {
      const SDL_Rect& r = got[i].rect;
      EXPECT_TRUE(r.x == c.want[i].x && r.y == c.want[i].y && r.w == c.want[i].w && r.h == c.want[i].h)
          << "part " << i << ": " << r.x << "," << r.y << " " << r.w << "x" << r.h;
      for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
          const size_t at = static_cast<size_t>(y) * c.image.width + x;
          ASSERT_EQ(c.image.pixels[at], argbOf(got[i].color)) << "pixel " << x << "," << y << " of part " << i;
          ASSERT_EQ(++holders[at], 1) << "pixel " << x << "," << y << " in two parts";
        }
    }
  }
}

TEST(FlatAreas, KeepOnlyTheLargestPartsAboveTheSmallest) {
  // Bands 10, 20, 30 and 40 rows tall, 100 pixels wide.
  PremultipliedImage bands = filledImage(100, 100, kBlue);
  paint(bands, {0, 10, 100, 20}, kGrey);
  paint(bands, {0, 30, 100, 30}, kWhite);
  paint(bands, {0, 60, 100, 40}, kGrey);
  const std::vector<FlatFill> got = flatAreas(bands, 1500, 2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].rect.y, 60);
  EXPECT_EQ(got[0].rect.h, 40);
  EXPECT_EQ(got[1].rect.y, 30);
  EXPECT_EQ(got[1].rect.h, 30);
  EXPECT_EQ(flatAreas(bands, 2500, 8).size(), 2u) << "the 20-row band is 2000 pixels";
}

// A disc of radius r about (cx, cy) with a rim fading over a pixel, premultiplied white.
PremultipliedImage discImage(int w, int h, float cx, float cy, float r) {
  PremultipliedImage image = filledImage(w, h, 0u);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      const float cover = std::clamp(r + 0.5f - d, 0.0f, 1.0f);
      const auto a = static_cast<std::uint32_t>(std::lround(cover * 255));
      image.pixels[static_cast<size_t>(y) * w + x] = (a << 24) | (a << 16) | (a << 8) | a;
    }
  return image;
}

// Whether p lies inside the convex polygon, or within `slack` of its edges.
bool insideConvex(const std::vector<SDL_FPoint>& polygon, double px, double py, double slack) {
  double sign = 0;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const SDL_FPoint& a = polygon[i];
    const SDL_FPoint& b = polygon[(i + 1) % polygon.size()];
    const double ex = b.x - a.x, ey = b.y - a.y, length = std::hypot(ex, ey);
    if (length < 1e-9) continue;
    const double side = (ex * (py - a.y) - ey * (px - a.x)) / length;
    if (sign == 0 && std::abs(side) > slack) sign = side > 0 ? 1 : -1;
    if (side * sign < -slack) return false;
  }
  return true;
}

double areaOf(const std::vector<SDL_FPoint>& p) {
  double twice = 0;
  for (size_t i = 0; i < p.size(); ++i)
    twice += static_cast<double>(p[i].x) * p[(i + 1) % p.size()].y - static_cast<double>(p[(i + 1) % p.size()].x) * p[i].y;
  return std::abs(twice) / 2;
}

struct OutlineCase {
  std::string name;
  PremultipliedImage image;
  int sides;
  double mostArea;  // the polygon's area at most
};

TEST(OutlineAround, HoldsEveryPixelShownAndLittleMore) {
  constexpr double kPi = 3.14159265358979323846;
  std::vector<OutlineCase> cases;
  // A 16-gon about a disc is 1.3 % larger than it; the rim's squares reach 0.7 pixel further.
  cases.push_back({"a disc", discImage(96, 96, 48.3f, 47.6f, 40), 16, 1.013 * kPi * 41.3 * 41.3});
  cases.push_back({"a disc, eight sides", discImage(96, 96, 48.3f, 47.6f, 40), 8, 1.055 * kPi * 41.3 * 41.3});
  // Cut by the box's left edge: a half disc and its side.
  cases.push_back({"a disc cut by the edge", discImage(60, 96, 10, 48, 40), 16, 0.5 * 1.013 * kPi * 41.3 * 41.3 + 41.3 * 2 * 10});
  {
    PremultipliedImage dot = filledImage(20, 10, 0u);
    paint(dot, {7, 3, 1, 1}, 0x10101010u);
    cases.push_back({"one faint pixel", dot, 16, 1.0001});
  }
  {
    // A line corner to corner: the polygon hugs it, far from the box's 50 x 50.
    PremultipliedImage line = filledImage(50, 50, 0u);
    for (int i = 0; i < 50; ++i) paint(line, {i, i, 1, 1}, kWhite);
    cases.push_back({"a diagonal line", line, 16, 50 * 3.0});
  }
  for (const OutlineCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<SDL_FPoint> outline = outlineAround(c.image, c.sides);
    ASSERT_GE(outline.size(), 3u);
    EXPECT_LE(outline.size(), static_cast<size_t>(c.sides));
    for (const SDL_FPoint& p : outline) {
      EXPECT_TRUE(p.x >= 0 && p.x <= c.image.width && p.y >= 0 && p.y <= c.image.height)
          << "corner " << p.x << "," << p.y << " outside the box";
    }
    EXPECT_LE(areaOf(outline), c.mostArea);
    for (int y = 0; y < c.image.height; ++y)
      for (int x = 0; x < c.image.width; ++x) {
        if (c.image.pixels[static_cast<size_t>(y) * c.image.width + x] >> 24 == 0) continue;
        for (const auto& [cx, cy] : {std::pair{x, y}, std::pair{x + 1, y}, std::pair{x, y + 1}, std::pair{x + 1, y + 1}})
          ASSERT_TRUE(insideConvex(outline, cx, cy, 1e-3)) << "pixel " << x << "," << y << " cut off";
      }
  }
  EXPECT_TRUE(outlineAround(filledImage(30, 30, 0u), 16).empty()) << "a clear image";
}

}  // namespace
}  // namespace rb
