// The sprite texture cache keeps what the last frames drew even when that outgrows its budget:
// a least-recently-used cache would otherwise drop, every frame, what the frame is about to draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/TextureCache.h"

namespace rb {
namespace {

constexpr size_t kSide = 16;                        // every texture here is 16 x 16
constexpr size_t kBytes = kSide * kSide * 4;        // 1 KB each
constexpr size_t kBudget = 4 * kBytes;              // four of them

PremultipliedImage square() {
  PremultipliedImage image;
  image.width = image.height = static_cast<int>(kSide);
  image.pixels.assign(kSide * kSide, 0xff336699u);
  return image;
}

// One frame as the renderer draws it: each key found or made, then the end-of-frame trim.
// Returns how many were made.
int drawFrame(TextureCache& cache, std::uint64_t frame, const std::vector<std::string>& keys) {
  int made = 0;
  for (const std::string& key : keys) {
    if (cache.find(key, frame)) continue;
    EXPECT_NE(cache.insert(key, square(), frame), nullptr);
    ++made;
  }
  cache.trim(frame);
  return made;
}

struct Frames {
  const char* name;
  std::vector<std::vector<std::string>> cycle;  // the frames' keys, repeated
};

class OverBudget : public ::testing::TestWithParam<Frames> {};

// After the first round of the cycle nothing is made again, however far past the budget.
TEST_P(OverBudget, WorkingSetIsNotRemadeEachFrame) {
  const Frames& f = GetParam();
  TextureCache kept(kBudget, /*keepRecent=*/true);
  TextureCache plain(kBudget);
  int keptMade = 0, plainMade = 0;
  std::uint64_t frame = 0;
  for (int round = 0; round < 4; ++round)
    for (const auto& keys : f.cycle) {
      ++frame;
      const int k = drawFrame(kept, frame, keys), p = drawFrame(plain, frame, keys);
      if (round > 0) {
        keptMade += k;
        plainMade += p;
      }
    }
  EXPECT_EQ(keptMade, 0);
  EXPECT_TRUE(kept.overBudgetSeen());
  // The plain cache shows the fault the kept one avoids.
  EXPECT_GT(plainMade, 0);
}

INSTANTIATE_TEST_SUITE_P(
    TextureCache, OverBudget,
    ::testing::Values(Frames{"SixEveryFrame", {{"a", "b", "c", "d", "e", "f"}}},
                      // Two sets taking turns (a zoom hovering over a resolution step).
                      Frames{"TwoSetsInTurn", {{"a", "b", "c"}, {"x", "y", "z"}}},
                      Frames{"SharedAndOwn", {{"a", "b", "c", "p", "q"}, {"a", "b", "c", "r", "s"}}}),
    [](const ::testing::TestParamInfo<Frames>& info) { return info.param.name; });

// Entries no frame has drawn for two frames go once over the budget, oldest first, and the cache
// is back within its budget once the frames need less.
TEST(TextureCache, OldEntriesStillGoOverBudget) {
  TextureCache cache(kBudget, /*keepRecent=*/true);
  drawFrame(cache, 1, {"a", "b", "c", "d", "e", "f"});
  EXPECT_EQ(cache.bytes(), 6 * kBytes);
  // The next frame may still draw what the last one did.
  drawFrame(cache, 2, {"a", "b"});
  EXPECT_EQ(cache.bytes(), 6 * kBytes);
  // Two frames without them: trimmed to the budget, least recently used first.
  drawFrame(cache, 3, {"a", "b"});
  EXPECT_EQ(cache.bytes(), kBudget);
  for (const char* gone : {"c", "d"}) EXPECT_EQ(cache.find(gone, 3), nullptr) << gone;
  // New ones push out the old rest.
  drawFrame(cache, 4, {"a", "b", "g", "h"});
  EXPECT_EQ(cache.size(), 4u);
  EXPECT_EQ(cache.bytes(), kBudget);
  for (const char* gone : {"e", "f"}) EXPECT_EQ(cache.find(gone, 4), nullptr) << gone;
  for (const char* kept : {"a", "b", "g", "h"}) EXPECT_NE(cache.find(kept, 4), nullptr) << kept;
  // Within the budget nothing is dropped for being old.
  drawFrame(cache, 10, {"a"});
  EXPECT_EQ(cache.size(), 4u);
}

TEST(TextureCache, OneEntryLargerThanTheBudgetStillWorks) {
  for (const bool keepRecent : {false, true}) {
    SCOPED_TRACE(keepRecent ? "keepRecent" : "plain");
    TextureCache cache(kBytes / 2, keepRecent);
    const TextureCache::Entry* big = cache.insert("big", square(), 1);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->width, static_cast<int>(kSide));
    EXPECT_EQ(big->pixels.pixels.size(), kSide * kSide);
    cache.trim(2);
    ASSERT_NE(cache.find("big", 2), nullptr);
    // The next one replaces it once it is no longer recent.
    cache.trim(4);
    ASSERT_NE(cache.insert("next", square(), 4), nullptr);
    EXPECT_EQ(cache.find("big", 4), nullptr);
    EXPECT_NE(cache.find("next", 4), nullptr);
    EXPECT_EQ(cache.bytes(), kBytes);
  }
}

}  // namespace
}  // namespace rb
