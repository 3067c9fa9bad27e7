// The raster cache across starts of the real game: a start with an empty cache folder and one
// that reads the rasters back draw the training room alike to the last pixel, and a damaged
// cache file is refused and rebuilt, never drawn.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class RasterCacheStarts : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("rb_raster_starts_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The pixels of a screenshot of the training room after 20 frames, from a start of its own.
  std::vector<unsigned char> screenshot(const std::string& name) {
    const fs::path png = dir_ / (name + ".png"), in = dir_ / "in", profile = dir_ / (name + ".db");
    std::ofstream(in) << "{\"cmd\":\"frames\",\"n\":20}\n{\"cmd\":\"screenshot\",\"path\":\"" << png.string() << "\"}\n";
    const std::string cmd = "XDG_CACHE_HOME=" + (dir_ / "cache").string() + " " + RAGBLADE_BINARY +
                            " --drive --scene TrainingRoom --screen 640x360 --profile " + profile.string() + " < " +
                            in.string() + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    SDL_Surface* image = IMG_Load(png.string().c_str());
    if (!image) {
      ADD_FAILURE() << "no screenshot: " << IMG_GetError();
      return {};
    }
    const auto* p = static_cast<const unsigned char*>(image->pixels);
    std::vector<unsigned char> pixels(p, p + static_cast<size_t>(image->pitch) * image->h);
    SDL_FreeSurface(image);
    return pixels;
  }
  std::vector<fs::path> cacheFiles() const {
    std::vector<fs::path> files;
    if (fs::is_directory(dir_ / "cache" / "ragblade"))
      for (const auto& e : fs::directory_iterator(dir_ / "cache" / "ragblade")) files.push_back(e.path());
    return files;
  }
  static std::string bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path dir_;
};

TEST_F(RasterCacheStarts, ColdWarmAndDamagedStartsDrawTheSame) {
  const std::vector<unsigned char> cold = screenshot("cold");
  ASSERT_FALSE(cold.empty());
  const std::vector<fs::path> files = cacheFiles();
  ASSERT_GE(files.size(), 5u) << "the first start fills the cache";
  EXPECT_EQ(screenshot("warm"), cold) << "read back from the cache";

  // The largest file: one pixel byte flipped in its middle.
  fs::path largest = files.front();
  for (const fs::path& f : files)
    if (fs::file_size(f) > fs::file_size(largest)) largest = f;
  const std::string good = bytes(largest);
  std::string bad = good;
  bad[bad.size() / 2] ^= 0x5a;
  std::ofstream(largest, std::ios::binary | std::ios::trunc) << bad;
  EXPECT_EQ(screenshot("damaged"), cold) << "the damaged raster is made again, not drawn";
  EXPECT_EQ(bytes(largest), good) << "and the file is rewritten";
}

}  // namespace
