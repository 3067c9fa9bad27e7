// Sprite rasters kept on disk: a second store reads them back instead of rasterising, every
// kind of damaged or foreign file is ignored and replaced, and a batch made on the worker
// threads holds the same pixels as one made on the spot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/RasterStore.h"
#include "engine/render/Rasterizer.h"

namespace rb {
namespace {

namespace fs = std::filesystem;

// A filled disc with a dark outline in a 2x2 box. Only the radius varies, so rings of different
// radii share name and size and are told apart by their shapes alone.
SpriteDef ring(float radius) {
  SpriteDef s;
  s.name = "ring";
  s.size = {2, 2};
  s.shapes.push_back(withOutline(makeCircle({1, 1}, radius, {0.9f, 0.6f, 0.1f, 1}), {0, 0, 0, 1}, 0.1f));
  return s;
}

// Gives each test an empty start: the folder is removed before and after, and the process id in
// its name separates test processes. SetUp doesn't create it, so the first store into the cache
// has to.
class RasterCache : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("rb_raster_cache_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Each call builds a new cache object over the same folder, so tests pass rasters from one to
  // the next through the files.
  RasterDiskCache disk() const { return RasterDiskCache(dir_.string()); }
  // The request keeps the address of s, so the sprite must outlive it; a temporary must not be
  // passed.
  RasterRequest request(const SpriteDef& s, int bucket = 20) const { return {&s, contentHash(s), bucket}; }
  // A file that can't be opened reads as an empty string.
  std::string fileBytes(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The temporary stream closes at the end of the statement, so the bytes are on file before the
  // next load.
  void writeBytes(const std::string& path, const std::string& bytes) const {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  fs::path dir_;
};

TEST_F(RasterCache, ASecondStartReadsTheRastersBackInsteadOfRasterising) {
  const SpriteDef a = ring(0.8f), b = ring(0.5f);
  const std::vector<RasterRequest> both = {request(a), request(b), request(a)};
  RasterStore first(64u << 20, disk());
  first.prepare(both);
  EXPECT_EQ(first.stats().rasterized, 2) << "the duplicate is made once";
  EXPECT_EQ(first.stats().fromDisk, 0);
  first.finishWriting();  // a batch's files are written on a thread of their own

  // This store starts with no rasters of its own, so both must come from the files. Without the
  // finishWriting above, they might not exist yet.
  RasterStore second(64u << 20, disk());
  second.prepare(both);
  EXPECT_EQ(second.stats().rasterized, 0);
  EXPECT_EQ(second.stats().fromDisk, 2);
  for (const SpriteDef* s : {&a, &b}) {
    // The expected image is made at the scale the bucket stands for, since that is what the store
    // draws at.
    const Image fresh = rasterizeSprite(*s, RasterStore::bucketPpu(20));
    const auto stored = second.get(request(*s));
    EXPECT_EQ(stored->width, fresh.width);
    EXPECT_EQ(stored->height, fresh.height);
    EXPECT_EQ(stored->rgba, fresh.rgba);
  }
  // Another scale of the same sprite is another raster.
  second.get(request(a, 24));
  EXPECT_EQ(second.stats().rasterized, 1);
}

// A raster large enough to be drawn in bands of rows on several threads comes out as one
// drawn whole, beside a small one made in the same batch; without a disk cache too.
TEST_F(RasterCache, ALargeRasterDrawnInBandsMatchesOneDrawnWhole) {
  SpriteDef wide = ring(0.8f);
  // A translucent, slanted bar adds blending and edges that run across many rows, where a mistake
  // at a band's border would show.
  wide.shapes.push_back(withRotation(makeRect({1, 1}, {1.8f, 0.3f}, {0.2f, 0.5f, 0.9f, 0.7f}), 20.0f));
  const SpriteDef small = ring(0.5f);
  for (const bool cached : {true, false}) {
    SCOPED_TRACE(cached ? "with the disk cache" : "without");
    RasterStore store(256u << 20, cached ? disk() : RasterDiskCache{});
    const std::vector<RasterRequest> both = {request(wide, 38), request(small, 20)};
    store.prepare(both);
    EXPECT_EQ(store.stats().rasterized, 2);
    const Image whole = rasterizeSprite(wide, RasterStore::bucketPpu(38));
    ASSERT_GT(static_cast<size_t>(whole.width) * whole.height, 1u << 20) << "big enough to be split";
    EXPECT_EQ(store.get(both[0])->rgba, whole.rgba);
    EXPECT_EQ(store.get(both[1])->rgba, rasterizeSprite(small, RasterStore::bucketPpu(20)).rgba);
    // The two get calls above must not have raised the count.
    EXPECT_EQ(store.stats().rasterized, 2) << "both came from the batch";
  }
}

TEST_F(RasterCache, ADamagedOrForeignFileIsIgnoredAndRebuilt) {
  const SpriteDef a = ring(0.8f), other = ring(0.3f);
  const RasterRequest r = request(a);
  const std::string path = disk().pathFor(r.hash, r.bucket);
  // Both files are made by the cache itself, so each case below starts from bytes in the current
  // format.
  ASSERT_TRUE(disk().store(r.hash, r.bucket, rasterizeSprite(a, RasterStore::bucketPpu(r.bucket))));
  const std::string good = fileBytes(path);
  ASSERT_TRUE(disk().store(contentHash(other), r.bucket, rasterizeSprite(other, RasterStore::bucketPpu(r.bucket))));
  const std::string foreign = fileBytes(disk().pathFor(contentHash(other), r.bucket));
  // The cases edit single bytes up to offset 40, so the file must reach past it.
  ASSERT_GT(good.size(), 40u);

  // The bytes are built by a function when the case's turn comes, so an EXPECT failing inside one
  // is reported under that case's trace.
  struct Case {
    const char* what;
    std::function<std::string()> bytes;
  };
  const Case cases[] = {
      {"empty", [] { return std::string(); }},
      {"cut inside the header", [&] { return good.substr(0, 20); }},
      {"cut inside the pixels", [&] { return good.substr(0, good.size() - 7); }},
      {"bytes after the pixels", [&] { return good + "x"; }},
      {"one pixel byte changed", [&] { std::string s = good; s[good.size() / 2] ^= 0x10; return s; }},
      {"the first pixel byte changed", [&] { std::string s = good; s[40] ^= 0x01; return s; }},
      {"the last pixel byte changed", [&] { std::string s = good; s.back() ^= 0x80; return s; }},
      {"two pixel words swapped", [&] {
         std::string s = good;
         // Picks an 8-byte word near the middle, aligned from offset 40. With 4040 bytes, 2020 -
         // 40 = 1980 rounds down to 1976, giving 2016: bytes 2016 to 2023 trade places with 2024
         // to 2031.
         const size_t at = 40 + (good.size() / 2 - 40) / 8 * 8;
         std::swap_ranges(s.begin() + at, s.begin() + at + 8, s.begin() + at + 8);
         EXPECT_NE(s, good) << "the words must differ for the swap to mean anything";
         return s;
       }},
      {"the checksum changed", [&] { std::string s = good; s[32] ^= 0x04; return s; }},
      {"another sprite's file in its place", [&] { return foreign; }},
      {"an older format", [&] { std::string s = good; s[8] ^= 0x7f; return s; }},
      {"sizes claiming more than a raster may have", [&] { std::string s = good; s[31] = 0x7f; return s; }},
      {"not a raster at all", [] { return std::string(4096, 'z'); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case left a good file here, so the damage has to be written anew each time.
    writeBytes(path, c.bytes());
    EXPECT_FALSE(disk().load(r.hash, r.bucket).has_value());
    RasterStore store(64u << 20, disk());
    const auto image = store.get(r);
    EXPECT_EQ(store.stats().rasterized, 1);
    EXPECT_EQ(image->rgba, rasterizeSprite(a, RasterStore::bucketPpu(r.bucket)).rgba);
    // Read with no finishWriting: a raster made by a single get must be on file when get returns,
    // and drawing it again must give identical bytes.
    EXPECT_EQ(fileBytes(path), good) << "the rebuilt raster replaces the bad file";
  }
}

TEST_F(RasterCache, AnUnwritableFolderOnlyCostsTheCache) {
  // A plain file can't hold a subfolder, so the path below it can't be created. It lies beside
  // dir_, not inside, so TearDown misses it and the test removes it itself.
  const std::string blocker = (dir_.string() + "-file");
  writeBytes(blocker, "a file where the folder should be");
  RasterStore store(64u << 20, RasterDiskCache(blocker + "/sub"));
  const SpriteDef a = ring(0.8f);
  EXPECT_EQ(store.get(request(a))->rgba, rasterizeSprite(a, RasterStore::bucketPpu(20)).rgba);
  // A second store finds nothing saved and has to draw again.
  RasterStore again(64u << 20, RasterDiskCache(blocker + "/sub"));
  again.get(request(a));
  EXPECT_EQ(again.stats().rasterized, 1);
  fs::remove(blocker);
}

}  // namespace
}  // namespace rb
