/*
 * Finds the cache folder, hashes bytes, and replaces files by writing a temporary one and renaming
 * it.
 */
#include "engine/core/CacheFile.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace rb {

std::string userCacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  // Only an absolute path counts; a relative or empty value falls through to HOME.
  if (cache && cache[0] == '/') return std::string(cache) + "/ragblade";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache/ragblade";
  return {};
}

std::uint64_t fnv1a(const void* data, std::size_t n, std::uint64_t h) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  // Each byte is mixed in before the multiplication, so order matters. With n of 0, h comes back
  // unchanged, and hashing two pieces in turn equals hashing them joined.
  for (std::size_t i = 0; i < n; ++i) {
    h ^= bytes[i];
    h *= 0x100000001b3ULL;
  }
  return h;
}

bool writeFileReplacing(const std::string& path, std::initializer_list<std::string_view> parts) {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  if (ec) return false;
  // Unique per process and call: worker threads and other instances of the game may write at once.
  static std::atomic<unsigned> counter{0};
  const std::string temp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  bool written = false;
  {
    // The inner scope closes the file before the rename. A failed open also ends up as a failed
    // flush, so one flag covers opening, writing and flushing.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    for (std::string_view part : parts) out.write(part.data(), static_cast<std::streamsize>(part.size()));
    written = static_cast<bool>(out.flush());
  }
  if (written) std::filesystem::rename(temp, path, ec);
  if (written && !ec) return true;
  std::error_code ignored;
  std::filesystem::remove(temp, ignored);
  return false;
}

}  // namespace rb
