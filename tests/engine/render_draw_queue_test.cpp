// The window frame's held draws: a draw is skipped only when later opaque draws hide all of it,
// a large draw is clipped to no less than the part that shows, and what is skipped or clipped
// never changes the picture.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/render/DrawQueue.h"

namespace rb::test {
namespace {

// plan() never touches a texture: distinct non-null names are enough.
SDL_Texture* fakeTexture(int n) { return reinterpret_cast<SDL_Texture*>(static_cast<std::uintptr_t>(0x1000 * n)); }
constexpr SDL_Color kWhite{255, 255, 255, 255};

bool inside(int x, int y, const SDL_Rect& r) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

// The first draw (a 40x40 square at (30, 30)) under what the case draws after it.
struct Later {
  SDL_Rect dst;
  bool opaque;
};
struct Case {
  const char* name;
  std::vector<Later> later;
  bool hidden;
};

TEST(DrawQueuePlan, ADrawIsSkippedOnlyWhenLaterOpaqueDrawsHideAllOfIt) {
  const SDL_Rect square{30, 30, 40, 40};
  const std::vector<Case> cases = {
      {"one opaque draw over all of it", {{{20, 20, 60, 60}, true}}, true},
      {"the same size exactly", {{square, true}}, true},
      {"a half-transparent draw over all of it", {{{20, 20, 60, 60}, false}}, false},
      {"opaque, one pixel short on the right", {{{30, 30, 39, 40}, true}}, false},
      {"two opaque halves", {{{0, 0, 50, 100}, true}, {{50, 0, 50, 100}, true}}, true},
      {"two opaque halves a pixel apart", {{{0, 0, 50, 100}, true}, {{51, 0, 49, 100}, true}}, false},
      {"opaque and transparent halves", {{{0, 0, 50, 100}, true}, {{50, 0, 50, 100}, false}}, false},
      {"one opaque draw over all of it, then small ones cutting it into many pieces", {{{20, 20, 60, 60}, true}}, true},
  };
  // Later still, 64 opaque dots over the square: more pieces than the plan follows.
  std::vector<Case> withDots = cases;
  for (int i = 0; i < 64; ++i) withDots.back().later.push_back({{31 + 5 * (i % 8), 31 + 5 * (i / 8), 2, 2}, true});
  for (const Case& c : withDots) {
    SCOPED_TRACE(c.name);
    DrawQueue q;
    q.reset(100, 100);
    q.copy(fakeTexture(1), SDL_BLENDMODE_BLEND, SDL_ScaleModeNearest, kWhite, square, false);
    int n = 2;
    for (const Later& l : c.later)
      q.copy(fakeTexture(n++), l.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND, SDL_ScaleModeNearest, kWhite,
             l.dst, l.opaque);
    q.plan();
    EXPECT_EQ(q.draws()[0].hidden, c.hidden);
    for (size_t i = 1; i < q.draws().size(); ++i) EXPECT_FALSE(q.draws()[i].hidden) << "a later draw, " << i;
  }
}

TEST(DrawQueuePlan, AnOpaqueDrawHidesOnlyWhatCameBeforeIt) {
  DrawQueue q;
  q.reset(100, 100);
  q.clear({0, 0, 0, 255});
  q.copy(fakeTexture(1), SDL_BLENDMODE_NONE, SDL_ScaleModeNearest, kWhite, {0, 0, 100, 100}, true);  // the sky
  q.copy(fakeTexture(2), SDL_BLENDMODE_BLEND, SDL_ScaleModeNearest, kWhite, {10, 10, 20, 20}, false);
  q.plan();
  EXPECT_TRUE(q.draws()[0].hidden) << "the clear under a full-screen opaque draw";
  EXPECT_FALSE(q.draws()[1].hidden);
  EXPECT_FALSE(q.draws()[2].hidden) << "drawn after the opaque one, so on top of it";
  EXPECT_EQ(q.lastStats().hidden, 1);
}

TEST(DrawQueuePlan, ASolidPartOfABlendedDrawHidesWhatIsUnderIt) {
  DrawQueue q;
  q.reset(100, 100);
  q.copy(fakeTexture(1), SDL_BLENDMODE_BLEND, SDL_ScaleModeNearest, kWhite, {10, 10, 10, 10}, false);
  q.copy(fakeTexture(2), SDL_BLENDMODE_BLEND, SDL_ScaleModeNearest, kWhite, {60, 60, 10, 10}, false);
  q.copy(fakeTexture(3), SDL_BLENDMODE_BLEND, SDL_ScaleModeNearest, kWhite, {0, 0, 100, 100}, false);
  const SDL_Rect solid[] = {{0, 0, 50, 50}};
  q.addCovers(solid);
  q.plan();
  EXPECT_TRUE(q.draws()[0].hidden) << "under the solid part";
  EXPECT_FALSE(q.draws()[1].hidden) << "under the see-through part";
}

// A sky under ground, a hill poking up from it, a row of opaque posts and a see-through cloud up
// top. Drawn at its texture's size the sky goes as pieces holding exactly what shows; stretched,
// it is clipped to a few rectangles holding no less than what shows.
TEST(DrawQueuePlan, ALargeDrawPartlyHiddenIsClippedToWhatShows) {
  const SDL_Rect sky{0, 0, 400, 300};
  std::vector<SDL_Rect> opaque = {{0, 150, 400, 150}, {100, 100, 60, 50}};
  for (int i = 0; i < 8; ++i) opaque.push_back({200 + 24 * i, 120, 8, 30});
  for (const bool atTextureSize : {false, true}) {
    SCOPED_TRACE(atTextureSize ? "at its texture's size" : "stretched");
    DrawQueue q;
    q.reset(400, 300);
    const SDL_Rect half{0, 0, 200, 150};
    const SDL_Rect src = atTextureSize ? sky : half;
    q.copy(fakeTexture(1), SDL_BLENDMODE_NONE, SDL_ScaleModeNearest, kWhite, sky, true, &src);
    for (const SDL_Rect& r : opaque) q.copy(fakeTexture(2), SDL_BLENDMODE_NONE, SDL_ScaleModeNearest, kWhite, r, true);
    q.copy(fakeTexture(3), SDL_BLENDMODE_BLEND, SDL_ScaleModeNearest, kWhite, {0, 0, 400, 50}, false);
    q.plan();
    const QueuedDraw& first = q.draws()[0];
    ASSERT_FALSE(first.hidden);
    EXPECT_EQ(first.asPieces, atTextureSize);
    const auto clips = q.clipsOf(first);
    ASSERT_FALSE(clips.empty()) << "half the sky is under the ground";
    long clipped = 0;
    for (const SDL_Rect& c : clips) clipped += static_cast<long>(c.w) * c.h;
    EXPECT_LE(clipped, 400L * 300 * 3 / 4);
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) {
        bool covered = false;
        int holders = 0;
        for (const SDL_Rect& r : opaque) covered = covered || inside(x, y, r);
        for (const SDL_Rect& c : clips) holders += inside(x, y, c);
        if (!covered && holders == 0) FAIL() << "sky pixel " << x << "," << y << " shows but is clipped away";
        // Pieces neither overlap (a blended copy would show it twice) nor reach a hidden pixel.
        if (atTextureSize && holders != (covered ? 0 : 1))
          FAIL() << "sky pixel " << x << "," << y << " is in " << holders << " pieces";
      }
  }
}

// A fill holds exactly its rectangle: a later opaque draw over those pixels hides it, and it
// hides what lies wholly under it.
TEST(DrawQueuePlan, AFillHidesAndIsHiddenByExactlyItsPixels) {
  const SDL_Rect rect{30, 30, 40, 40};
  struct Case {
    const char* name;
    SDL_Rect over;
    bool hidden;
  };
  const Case cases[] = {
      {"the same pixels", rect, true},
      {"a pixel short at the bottom", {30, 30, 40, 39}, false},
      {"a larger draw", {0, 0, 100, 100}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawQueue q;
    q.reset(100, 100);
    q.copy(fakeTexture(1), SDL_BLENDMODE_NONE, SDL_ScaleModeNearest, kWhite, {35, 35, 30, 30}, true);
    q.fill(rect, {10, 20, 30, 255});
    q.copy(fakeTexture(2), SDL_BLENDMODE_NONE, SDL_ScaleModeNearest, kWhite, c.over, true);
    q.plan();
    EXPECT_TRUE(q.draws()[0].hidden) << "the copy under the fill";
    EXPECT_EQ(q.draws()[1].hidden, c.hidden);
  }
}

// Only an untinted opaque copy at its texture's size may have parts filled with one colour in
// its place: under a tint, a blend, a stretch or a flip the colour would be wrong.
TEST(DrawQueuePlan, FlatPartsGoOnlyWithACopyThatShowsThemAsTheyAre) {
  const SDL_Rect dst{0, 0, 100, 60}, whole{0, 0, 100, 60}, half{0, 0, 50, 30};
  struct Case {
    const char* name;
    SDL_BlendMode blend;
    SDL_Color mod;
    const SDL_Rect* src;
    SDL_RendererFlip flip;
    int flats;
  };
  const Case cases[] = {
      {"opaque, at its size", SDL_BLENDMODE_NONE, kWhite, &whole, SDL_FLIP_NONE, 2},
      {"blended", SDL_BLENDMODE_BLEND, kWhite, &whole, SDL_FLIP_NONE, 0},
      {"tinted", SDL_BLENDMODE_NONE, {255, 128, 255, 255}, &whole, SDL_FLIP_NONE, 0},
      {"stretched", SDL_BLENDMODE_NONE, kWhite, &half, SDL_FLIP_NONE, 0},
      {"flipped", SDL_BLENDMODE_NONE, kWhite, &whole, SDL_FLIP_HORIZONTAL, 0},
  };
  // The second part lies half off the copy and is cut to it; the third lies off it.
  const FlatFill flats[] = {{{0, 0, 100, 20}, {10, 20, 30, 255}}, {{50, 40, 100, 40}, {40, 50, 60, 255}},
                            {{0, 70, 100, 20}, {1, 2, 3, 255}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawQueue q;
    q.reset(200, 200);
    q.copy(fakeTexture(1), c.blend, SDL_ScaleModeNearest, c.mod, dst, c.blend == SDL_BLENDMODE_NONE, c.src, c.flip);
    q.addFlats(flats);
    EXPECT_EQ(q.draws()[0].flatCount, c.flats);
  }
  DrawQueue q;
  q.reset(200, 200);
  q.copy(fakeTexture(1), SDL_BLENDMODE_NONE, SDL_ScaleModeNearest, kWhite, dst, true, &whole);
  q.addFlats(flats);
  q.copy(fakeTexture(2), SDL_BLENDMODE_NONE, SDL_ScaleModeNearest, kWhite, {0, 100, 100, 60}, true, &whole);
  EXPECT_EQ(q.draws()[1].flatCount, 0) << "a later draw";
}

// Random rectangles on a 64x64 grid, checked pixel by pixel: the pieces (of both ways of cutting)
// hold exactly the pixels of the rect that no cover reaches, and merging them loses none.
TEST(DrawQueuePlan, UncoveredPartsHoldExactlyThePixelsNoCoverReaches) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> at(-8, 60), side(0, 40);
  for (int round = 0; round < 200; ++round) {
    const SDL_Rect rect{at(random), at(random), side(random), side(random)};
    std::vector<SDL_Rect> covers(static_cast<size_t>(round % 6));
    for (SDL_Rect& c : covers) c = {at(random), at(random), side(random), side(random)};
    std::vector<SDL_Rect> pieces;
    ASSERT_TRUE(uncoveredPart(rect, covers, pieces, 1000));
    const std::vector<SDL_Rect> bands = uncoveredBands(rect, covers);
    const std::vector<SDL_Rect> merged = mergePieces(pieces, 3);
    EXPECT_LE(merged.size(), 3u);
    for (int y = -8; y < 100; ++y)
      for (int x = -8; x < 100; ++x) {
        bool covered = false;
        for (const SDL_Rect& c : covers) covered = covered || inside(x, y, c);
        const bool shows = inside(x, y, rect) && !covered;
        int holders = 0;
        for (const SDL_Rect& p : pieces) holders += inside(x, y, p);
        int inBands = 0;
        for (const SDL_Rect& b : bands) inBands += inside(x, y, b);
        ASSERT_EQ(inBands, shows ? 1 : 0) << "round " << round << ", bands, pixel " << x << "," << y;
        bool kept = false;
        for (const SDL_Rect& m : merged) kept = kept || inside(x, y, m);
        ASSERT_EQ(holders, shows ? 1 : 0) << "round " << round << ", pixel " << x << "," << y;
        if (shows) {
          ASSERT_TRUE(kept) << "round " << round << ": merging lost pixel " << x << "," << y;
        }
      }
  }
}

}  // namespace
}  // namespace rb::test
