// The parts of a kept window image that are one colour: each found part holds that colour in
// every pixel, none overlaps another, and the parts a sky's bands make are found whole.
#include <gtest/gtest.h>

#include <string>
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

}  // namespace
}  // namespace rb
