#pragma once
// Sprite rasters kept between runs, one file per sprite definition and scale, so a second start
// draws its first frame without rasterising. A file is used only when everything in it checks
// out (its own key, sizes, the file's length, a checksum of the pixels); anything else is
// ignored and rebuilt.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/render/Image.h"

namespace rb {

// Rises whenever the rasteriser draws differently, so old files stop matching.
inline constexpr std::uint32_t kRasterFormatVersion = 2;

class RasterDiskCache {
 public:
  // An empty folder turns the cache off.
  explicit RasterDiskCache(std::string folder = {}) : folder_(std::move(folder)) {}

  // $XDG_CACHE_HOME/ragblade, else $HOME/.cache/ragblade; empty when neither is set.
  static std::string defaultFolder();

  bool enabled() const { return !folder_.empty(); }
  const std::string& folder() const { return folder_; }
  std::string pathFor(std::uint64_t spriteHash, int bucket) const;

  // The raster stored for this key; nothing when absent, foreign, damaged or unreadable.
  std::optional<Image> load(std::uint64_t spriteHash, int bucket) const;
  // Written to a temporary file, then renamed into place, so a reader never sees half a file.
  // False when the folder cannot be made or the file written (the game just rasterises again).
  bool store(std::uint64_t spriteHash, int bucket, const Image& image) const;

 private:
  static std::optional<Image> readRaster(int fd, std::uint64_t spriteHash, int bucket);

  std::string folder_;
};

}  // namespace rb
