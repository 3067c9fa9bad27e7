// PNGs written through the SDL_image opened on first use read back pixel for pixel, and a file
// that cannot be written says why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL2/SDL_image.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/PngWrite.h"

namespace {

namespace fs = std::filesystem;

// SDL_CreateRGBSurfaceWithFormat and IMG_Load_RW hand over surfaces that only SDL_FreeSurface may
// release, so unique_ptr needs this in place of delete.
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A 5×3 picture whose every pixel differs, alpha included.
Surface pattern() {
  Surface s(SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 32, SDL_PIXELFORMAT_RGBA32));
  for (int y = 0; y < s->h; ++y) {
    // Rows are stepped by pitch, since SDL may pad a row beyond its 4 * w bytes.
    auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < s->w; ++x) {
      // Alpha falls as x and y grow but stays above zero: the last pixel (4, 2) holds 160, 160,
      // 15, 75.
      const std::uint8_t p[4] = {static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(80 * y),
                                 static_cast<std::uint8_t>(7 + x * y), static_cast<std::uint8_t>(255 - 30 * (x + y))};
      std::memcpy(row + 4 * x, p, 4);
    }
  }
  return s;
}

TEST(PngWrite, WrittenFilesReadBackTheSamePixels) {
  const Surface original = pattern();
  // The process id keeps test processes running side by side off each other's file.
  const fs::path file = fs::temp_directory_path() / ("rb_png_write_" + std::to_string(::getpid()) + ".png");
  ASSERT_EQ(rb::savePng(original.get(), file.c_str()), 0) << SDL_GetError();
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  ASSERT_NE(rw, nullptr);
  // The 1 makes IMG_Load_RW close rw, on failure too.
  const Surface loaded(IMG_Load_RW(rw, 1));
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // The decoder chooses its own pixel format, so bytes are compared only after converting to the
  // original's.
  const Surface back(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  ASSERT_EQ(back->w, original->w);
  ASSERT_EQ(back->h, original->h);
  for (int y = 0; y < back->h; ++y)
    EXPECT_EQ(std::memcmp(static_cast<std::uint8_t*>(back->pixels) + y * back->pitch,
                          static_cast<std::uint8_t*>(original->pixels) + y * original->pitch, 4 * back->w),
              0)
        << "row " << y;
  fs::remove(file);
}

TEST(PngWrite, AFileThatCannotBeOpenedFailsWithTheReason) {
  const Surface original = pattern();
  // An error left over from earlier would otherwise satisfy the message check below.
  SDL_ClearError();
  EXPECT_EQ(rb::savePng(original.get(), "/nonexistent-folder/shot.png"), -1);
  EXPECT_NE(std::string(SDL_GetError()), "");
  EXPECT_EQ(rb::savePngRW(original.get(), nullptr, true), -1);
}

}  // namespace
