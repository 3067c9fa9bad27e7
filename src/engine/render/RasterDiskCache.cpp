#include "engine/render/RasterDiskCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/CacheFile.h"
#include "engine/render/Rasterizer.h"

namespace rb {
namespace {

// Reads exactly n bytes; false at the end of the file or on an error.
bool readAll(int fd, void* into, size_t n) {
  auto* p = static_cast<char*>(into);
  while (n > 0) {
    const ssize_t got = ::read(fd, p, n);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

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

std::uint64_t rotl(std::uint64_t v, int r) { return (v << r) | (v >> (64 - r)); }

// The pixel checksum: four independent 64-bit lanes over 32-byte blocks (FNV-1a's one byte
// at a time was a fifth of a warm start). Every step is invertible for a fixed state, so any
// change to a single 8-byte word changes its lane, and with it the sum.
std::uint64_t pixelSum(const std::uint8_t* data, size_t n) {
  constexpr std::uint64_t kMul1 = 0x9e3779b185ebca87ULL, kMul2 = 0xc2b2ae3d27d4eb4fULL;
  std::uint64_t lane[4] = {kMul1, kMul2, ~kMul1, ~kMul2};
  size_t i = 0;
  for (; i + 32 <= n; i += 32)
    for (int k = 0; k < 4; ++k) {
      std::uint64_t w;
      std::memcpy(&w, data + i + 8 * k, 8);
      lane[k] = rotl(lane[k] + w * kMul2, 31) * kMul1;
    }
  std::uint64_t h = rotl(lane[0], 1) ^ rotl(lane[1], 7) ^ rotl(lane[2], 12) ^ rotl(lane[3], 18) ^ n;
  for (; i < n; ++i) h = rotl(h ^ data[i], 23) * kMul1;
  return (h ^ (h >> 29)) * kMul2;
}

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
  const int fd = ::open(pathFor(spriteHash, bucket).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<Image> image = readRaster(fd, spriteHash, bucket);
  ::close(fd);
  return image;
}

std::optional<Image> RasterDiskCache::readRaster(int fd, std::uint64_t spriteHash, int bucket) {
  Header h{};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !readAll(fd, &h, sizeof h)) return std::nullopt;
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.version != kRasterFormatVersion ||
      h.spriteHash != spriteHash || h.bucket != bucket || !plausibleSide(h.width) || !plausibleSide(h.height))
    return std::nullopt;
  // Exactly the header and the pixels: a shorter file is cut, a longer one not one we wrote.
  const size_t bytes = static_cast<size_t>(h.width) * h.height * 4;
  if (static_cast<std::uint64_t>(st.st_size) != sizeof h + bytes) return std::nullopt;
  // Every byte is read over, so the image is not zero-filled first.
  Image image = Image::uninitialized(h.width, h.height);
  if (!readAll(fd, image.rgba.data(), bytes)) return std::nullopt;
  if (pixelSum(image.rgba.data(), bytes) != h.checksum) return std::nullopt;
  return image;
}

bool RasterDiskCache::store(std::uint64_t spriteHash, int bucket, const Image& image) const {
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
  h.checksum = pixelSum(image.rgba.data(), image.rgba.size());
  return writeFileReplacing(pathFor(spriteHash, bucket),
                            {{reinterpret_cast<const char*>(&h), sizeof h},
                             {reinterpret_cast<const char*>(image.rgba.data()), image.rgba.size()}});
}

}  // namespace rb
