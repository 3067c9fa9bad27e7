/*
 * Saves rasters as a fixed header followed by raw pixel bytes, and reads them back. store() puts a
 * hash of the pixels into the header and hands both blocks to writeFileReplacing; load() checks
 * the header, then the length, then the hash, and returns nothing at the first mismatch, so each
 * failure looks like a plain miss.
 */
#include "engine/render/RasterDiskCache.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/core/CacheFile.h"
#include "engine/render/Rasterizer.h"

namespace rb {
namespace {

constexpr char kMagic[8] = {'R', 'B', 'R', 'A', 'S', 'T', 'E', 'R'};

// Everything before the pixels; fixed size, written field by field in host order (the cache
// never leaves the machine that made it).
struct Header {
  char magic[8];
  std::uint32_t version;
  std::int32_t bucket;
  std::uint64_t spriteHash;
  std::int32_t width;
  std::int32_t height;
  std::uint64_t checksum;
};
// 8 + 4 + 4 + 8 + 4 + 4 + 8 leaves no padding, so the struct's bytes can be written and read back
// as one block.
static_assert(sizeof(Header) == 40);

bool plausibleSide(std::int32_t side) { return side >= 1 && side <= kMaxRasterSide; }

}  // namespace

std::string RasterDiskCache::defaultFolder() { return userCacheFolder(); }

std::string RasterDiskCache::pathFor(std::uint64_t spriteHash, int bucket) const {
  // The longest name takes 8 + 16 + 1 + 11 + 4 characters and a terminator, 41 bytes in all.
  char name[64];
  std::snprintf(name, sizeof name, "/raster-%016llx-%d.bin", static_cast<unsigned long long>(spriteHash), bucket);
  return folder_ + name;
}

std::optional<Image> RasterDiskCache::load(std::uint64_t spriteHash, int bucket) const {
  if (!enabled()) return std::nullopt;
  std::ifstream in(pathFor(spriteHash, bucket), std::ios::binary);
  Header h{};
  if (!in || !in.read(reinterpret_cast<char*>(&h), sizeof h)) return std::nullopt;
  // The key is compared although the file name holds it too, which catches a file renamed to
  // another key. The sides are checked before they decide how much memory blank() allocates.
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.version != kRasterFormatVersion ||
      h.spriteHash != spriteHash || h.bucket != bucket || !plausibleSide(h.width) || !plausibleSide(h.height))
    return std::nullopt;
  Image image = Image::blank(h.width, h.height);
  if (!in.read(reinterpret_cast<char*>(image.rgba.data()), static_cast<std::streamsize>(image.rgba.size())))
    return std::nullopt;
  // Nothing may follow the pixels: a longer file is not one we wrote.
  if (in.peek() != std::ifstream::traits_type::eof()) return std::nullopt;
  if (fnv1a(image.rgba.data(), image.rgba.size()) != h.checksum) return std::nullopt;
  return image;
}

bool RasterDiskCache::store(std::uint64_t spriteHash, int bucket, const Image& image) const {
  // The same side limits as in load(), so an image that could not be read back is not written.
  if (!enabled() || !plausibleSide(image.width) || !plausibleSide(image.height) ||
      image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
    return false;
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.version = kRasterFormatVersion;
  h.bucket = bucket;
  h.spriteHash = spriteHash;
  h.width = image.width;
  h.height = image.height;
  h.checksum = fnv1a(image.rgba.data(), image.rgba.size());
  return writeFileReplacing(pathFor(spriteHash, bucket),
                            {{reinterpret_cast<const char*>(&h), sizeof h},
                             {reinterpret_cast<const char*>(image.rgba.data()), image.rgba.size()}});
}

}  // namespace rb
