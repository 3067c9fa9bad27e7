/*
 * Keeps finished clips on disk, one binary file per recipe key: a fixed header followed by the raw
 * float samples. Storing fills the header from the clip and writes both pieces in one replacing
 * call. Loading checks the header's key, version and limits before it sizes the buffer, then reads
 * the samples and compares their checksum. Both directions name the file from the key alone, so a
 * clip stored under a key is looked for in the same place later.
 */
#include "engine/audio/SoundDiskCache.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/core/CacheFile.h"

namespace rb {
namespace {

constexpr char kMagic[8] = {'R', 'B', 'S', 'O', 'U', 'N', 'D', 'S'};
// Sixty seconds at the highest rate a clip may have: a larger count is not one we wrote.
constexpr std::uint32_t kMaxSamples = 60u * 384000u;

// Everything before the samples; fixed size, in host order (the cache never leaves the machine).
struct Header {
  char magic[8];
  std::uint32_t version;
  std::int32_t sampleRate;
  std::uint64_t recipeHash;
  std::uint32_t count;
  std::uint32_t pad;
  std::uint64_t checksum;
};
// The header goes to disk as raw bytes, so its layout is the file format: 8 + 4 + 4 + 8 + 4 + 4 +
// 8 = 40, with pad holding checksum on an 8-byte boundary.
static_assert(sizeof(Header) == 40);

std::uint64_t checksumOf(const Pcm& pcm) { return fnv1a(pcm.samples.data(), pcm.samples.size() * sizeof(float)); }

}  // namespace

// The version is hashed first, so raising it gives the same recipe a new key. The newline keeps
// the two texts apart: "ab" with "c" hashes other bytes than "a" with "bc".
std::uint64_t soundRecipeHash(const std::string& recipeText, const std::string& instrumentsText) {
  std::uint64_t h = fnv1a(&kSoundFormatVersion, sizeof kSoundFormatVersion);
  h = fnv1a(recipeText.data(), recipeText.size(), h);
  h = fnv1a("\n", 1, h);
  return fnv1a(instrumentsText.data(), instrumentsText.size(), h);
}

std::string SoundDiskCache::defaultFolder() { return userCacheFolder(); }

std::string SoundDiskCache::pathFor(std::uint64_t recipeHash) const {
  char name[64];
  std::snprintf(name, sizeof name, "/sound-%016llx.bin", static_cast<unsigned long long>(recipeHash));
  return folder_ + name;
}

std::optional<Pcm> SoundDiskCache::load(std::uint64_t recipeHash) const {
  if (!enabled()) return std::nullopt;
  std::ifstream in(pathFor(recipeHash), std::ios::binary);
  Header h{};
  if (!in || !in.read(reinterpret_cast<char*>(&h), sizeof h)) return std::nullopt;
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.version != kSoundFormatVersion ||
      h.recipeHash != recipeHash || h.sampleRate < 1000 || h.sampleRate > 384000 || h.count == 0 ||
      h.count > kMaxSamples)
    return std::nullopt;
  Pcm pcm;
  pcm.sampleRate = h.sampleRate;
  // The count is already capped at 23,040,000 here, so a damaged header cannot ask for more than
  // about 92 MB.
  pcm.samples.resize(h.count);
  if (!in.read(reinterpret_cast<char*>(pcm.samples.data()), static_cast<std::streamsize>(h.count * sizeof(float))))
    return std::nullopt;
  // Nothing may follow the samples: a longer file is not one we wrote.
  if (in.peek() != std::ifstream::traits_type::eof()) return std::nullopt;
  if (checksumOf(pcm) != h.checksum) return std::nullopt;
  return pcm;
}

bool SoundDiskCache::store(std::uint64_t recipeHash, const Pcm& pcm) const {
  if (!enabled() || pcm.samples.empty() || pcm.samples.size() > kMaxSamples) return false;
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.version = kSoundFormatVersion;
  h.sampleRate = pcm.sampleRate;
  h.recipeHash = recipeHash;
  h.count = static_cast<std::uint32_t>(pcm.samples.size());
  h.checksum = checksumOf(pcm);
  return writeFileReplacing(pathFor(recipeHash),
                            {{reinterpret_cast<const char*>(&h), sizeof h},
                             {reinterpret_cast<const char*>(pcm.samples.data()), pcm.samples.size() * sizeof(float)}});
}

}  // namespace rb
